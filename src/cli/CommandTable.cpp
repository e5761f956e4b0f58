/*
 * Gathers the commands of four pages into one table and turns a command's words into an Action
 * through the entry of that name. A command that cannot be read ends in a UsageError, so the
 * caller gets either an Action or an exception.
 */
#include "cli/Commands.h"

#include "cli/UsageError.h"
#include "station/Station.h"

namespace kestran::cli {

const std::vector<CommandSpec> &CommandTable() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<CommandSpec> table = [] {
        std::vector<CommandSpec> all;
        const std::pair<Page, std::vector<CommandSpec> (*)()> pages[] = {
            {Page::Rf, RfCommands},
            {Page::Pm, PmCommands},
            {Page::Per, PerCommands},
            {Page::Bench, BenchCommands}};
        for (const auto &[page, commands] : pages)
            for (CommandSpec spec : commands()) {
                spec.page = page;
                all.push_back(spec);
            }
        return all;
    }();
    return table;
}

Action ReadCommand(const Session &session, const std::vector<std::string> &words) {
    if (words.empty())
        throw UsageError("no command given");
    for (const CommandSpec &spec : CommandTable()) {
        if (spec.name != words.front())
            continue;
        if (spec.page == Page::Per)
            session.RequireShown(session.Station().Pages().perPage, spec.name, "[per] per_enable");
        // The reader gets the words after the name: "per --cycles 5" leaves "--cycles" and "5".
        ArgReader args(words.front(), {words.begin() + 1, words.end()});
        try {
            Action action = spec.read(session, args);
            // Must follow spec.read: only words it did not take are left over.
            args.Finish();
            return action;
        } catch (const station::ChoiceError &error) {
            throw UsageError(error.what());
        }
    }
    throw UsageError("unknown command '" + words.front() + "'");
}

} // namespace kestran::cli
