/*
 * Joins the command lists of the pages and the bench into one table and uses it to turn a command
 * line into an Action. ReadCommand splits off the name, finds its entry, lets that entry's reader
 * take the arguments, and reports a bad choice as a usage error.
 */
#include "cli/commands/Commands.h"

#include "cli/campaigns/CampaignOutputs.h"
#include "commandline/UsageError.h"
#include "station/Station.h"

#include <stdexcept>

namespace kestran::cli {

const std::vector<CommandSpec> &CommandTable() {
    // Built at the first call and shared from then on, so the returned reference stays valid for
    // the rest of the program.
    static const std::vector<CommandSpec> table = [] {
        std::vector<CommandSpec> all;
        for (const auto commands : {RfCommands, PmCommands, PerCommands, BenchCommands})
            for (CommandSpec spec : commands()) {
                // A command added to one of the lists also needs an entry of the same name among
                // the station's commands, which supplies its page; otherwise the first use of the
                // table throws.
                const station::Command *known = station::CommandNamed(spec.name);
                if (known == nullptr)
                    throw std::logic_error("no station command '" + std::string(spec.name) + "'");
                spec.page = known->page;
                all.push_back(spec);
            }
        return all;
    }();
    return table;
}

namespace {

struct CommandWords {
    std::string name;
    std::vector<std::string> arguments;
};

// After a leading "--" the name, and every argument, is a word as written.
CommandWords SplitCommand(const std::vector<std::string> &words) {
    // For "-- per --cycles 5" the name is "per" and the arguments are "--", "--cycles", "5". The
    // marker is put back in front so that the argument reader sees it too.
    const bool optionsEnded = !words.empty() && words.front() == commandline::kEndOfOptions;
    const size_t nameAt = optionsEnded ? 1 : 0;
    // Catches an empty line and also a lone "--", where one word is not more than nameAt = 1.
    if (words.size() <= nameAt)
        throw commandline::UsageError("no command given");
    CommandWords split{words[nameAt],
                       {words.begin() + static_cast<std::ptrdiff_t>(nameAt) + 1, words.end()}};
    if (optionsEnded)
        split.arguments.insert(split.arguments.begin(), std::string(commandline::kEndOfOptions));
    return split;
}

} // namespace

Action ReadCommand(const Session &session, const std::vector<std::string> &words) {
    const auto [name, arguments] = SplitCommand(words);
    for (const CommandSpec &spec : CommandTable()) {
        if (spec.name != name)
            continue;
        if (spec.page == station::Page::Per)
            session.RequireShown(session.Station().Pages().perPage, spec.name, "[per] per_enable");
        commandline::ArgReader args(name, arguments);
        try {
            Action action = spec.read(session, args);
            // Must follow the reader, which has by then taken the arguments it knows. The reader
            // object ends with this call, so an Action has to hold copies of what it needs.
            args.Finish();
            return action;
        } catch (const station::ChoiceError &error) {
            throw commandline::UsageError(name + ": " + error.what());
        }
    }
    throw commandline::UsageError("unknown command '" + name + "'");
}

bool WritesCsvToStandardOutput(const std::vector<std::string> &words) {
    const auto [name, arguments] = SplitCommand(words);
    // Without --csv the option is empty, which compares unequal to "-" and gives false.
    return commandline::ArgReader(name, arguments).Option("--csv") == kStandardOutputPath;
}

} // namespace kestran::cli
