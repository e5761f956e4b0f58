#include "cli/ResultsCommands.h"

#include "commandline/ArgReader.h"
#include "commandline/ExitStatus.h"
#include "commandline/UsageError.h"
#include "platform/IntegerText.h"
#include "platform/PrintableText.h"
#include "results/StoredTime.h"
#include "results/export/RunExport.h"
#include "results/export/RunText.h"
#include "results/server/ServerQueries.h"
#include "results/server/ServerSync.h"
#include "results/store/ReadOnlyStore.h"
#include "results/store/RunQueries.h"
#include "results/store/RunStore.h"

#include <functional>
#include <map>

namespace kestran::cli {

namespace {

void Say(Output &err, const std::string &message) {
    err.Write("kestran-cli: " + platform::PrintableText(message) + "\n");
}

// A failure of the command itself (no such run, a database that cannot be read).
class ResultsFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

int64_t RunNumber(commandline::ArgReader &args) {
    const std::string text = args.Positional("RUN");
    const std::optional<int32_t> number = platform::TryStrToInt(text);
    if (!number || *number < 1)
        throw commandline::UsageError(args.Command() + ": RUN is a run's number, not '" + text +
                                      "'");
    return *number;
}

results::StoredRun Load(results::SqliteDatabase &database, int64_t id) {
    std::optional<results::StoredRun> run = results::LoadRun(database, id);
    if (!run)
        throw ResultsFailure("results: no run " + std::to_string(id) + " in " + database.Name());
    return *run;
}

campaign::WallTime ReadSince(const commandline::ArgReader &args, const std::string &text) {
    const std::optional<campaign::WallTime> since =
        results::ParseIsoTime(text.size() == 10 ? text + "T00:00:00Z" : text);
    if (!since)
        throw commandline::UsageError(args.Command() +
                                      ": --since takes a UTC date or time, "
                                      "2025-03-01 or 2025-03-01T09:00:00Z, not '" +
                                      text + "'");
    return *since;
}

results::RunFilter ReadFilter(commandline::ArgReader &args) {
    results::RunFilter filter;
    if (const std::optional<std::string> since = args.Option("--since"))
        filter.since = ReadSince(args, *since);
    filter.profile = args.Option("--profile");
    filter.station = args.Option("--station");
    filter.kind = args.Option("--kind");
    filter.serial = args.Option("--serial");
    if (const std::optional<std::string> outcome = args.Option("--outcome")) {
        filter.outcome = results::OutcomeNamed(*outcome);
        if (!filter.outcome)
            throw commandline::UsageError(args.Command() +
                                          ": --outcome is passed, failed, interrupted or "
                                          "'write failed', not '" +
                                          *outcome + "'");
    }
    if (const std::optional<std::string> board = args.Option("--board")) {
        const std::vector<std::string_view> boards = {"dut", "tx", "rx"};
        filter.board = std::string(boards[commandline::ChooseWord(*board, boards, "board")]);
    }
    if (const std::optional<std::string> last = args.Option("--last")) {
        const std::optional<int32_t> count = platform::TryStrToInt(*last);
        if (!count || *count < 1)
            throw commandline::UsageError(args.Command() +
                                          ": --last needs a count from 1 up, not '" + *last + "'");
        filter.limit = static_cast<size_t>(*count);
    }
    return filter;
}

using Lines = std::vector<std::string>;
// What a command prints: from the station's database (opened read-only unless the command
// `writes` to it), or from the lab's server.
struct ResultsAction {
    std::function<Lines(results::SqliteDatabase &database)> local = {};
    std::function<Lines()> server = {};
    bool writes = false;
};

results::ServerTarget ServerNamed(const std::string &command, const std::string &server) {
    if (server.empty())
        throw commandline::UsageError(command +
                                      ": no server: give --results-server or results_server "
                                      "in the station's settings");
    return results::ReadServerTarget(server);
}

std::function<std::string(const results::StoredRun &)> ReadFormat(commandline::ArgReader &args) {
    const std::optional<std::string> format = args.Option("--format");
    if (!format)
        throw commandline::UsageError(args.Command() +
                                      ": --format is missing (csv, json or junit)");
    switch (commandline::ChooseWord(*format, {"csv", "json", "junit"}, "format")) {
    case 0:
        return results::ExportCsv;
    case 1:
        return results::ExportJson;
    default:
        return results::ExportJUnit;
    }
}

Lines TextLines(const std::string &text) {
    Lines lines;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

ResultsAction ReadAction(const std::string &verb, commandline::ArgReader &args,
                         const std::string &server) {
    if (verb == "list") {
        const results::RunFilter filter = ReadFilter(args);
        if (args.Flag("--from-server")) {
            const results::ServerTarget target = ServerNamed(args.Command(), server);
            return {.server = [filter, target] {
                return results::RunListLines(results::ListServerRuns(target, filter), true);
            }};
        }
        return {[filter](results::SqliteDatabase &database) {
            return results::RunListLines(results::ListRuns(database, filter));
        }};
    }
    if (verb == "show") {
        const int64_t id = RunNumber(args);
        return {[id](results::SqliteDatabase &database) {
            return results::RunShowLines(Load(database, id));
        }};
    }
    if (verb == "export") {
        const int64_t id = RunNumber(args);
        const auto format = ReadFormat(args);
        return {[id, format](results::SqliteDatabase &database) {
            try {
                return TextLines(format(Load(database, id)));
            } catch (const results::ExportError &error) {
                throw ResultsFailure(std::string("results export: ") + error.what());
            }
        }};
    }
    if (verb == "compare") {
        const int64_t first = RunNumber(args);
        const int64_t second = RunNumber(args);
        return {[first, second](results::SqliteDatabase &database) {
            try {
                return results::CompareLines(Load(database, first), Load(database, second));
            } catch (const results::ExportError &error) {
                throw ResultsFailure(std::string("results compare: ") + error.what());
            }
        }};
    }
    if (verb == "sync") {
        const results::ServerTarget target = ServerNamed(args.Command(), server);
        ResultsAction action{[target](results::SqliteDatabase &database) {
            const results::SyncReport report = results::SendRuns(database, target);
            if (!report.failure.empty())
                throw ResultsFailure(report.failure + "; " + std::to_string(report.waiting) +
                                     " runs wait to be sent");
            return Lines{"sent " + std::to_string(report.sent) + " runs to the " + target.name +
                         (report.known > 0 ? ", " + std::to_string(report.known) + " it had already"
                                           : std::string())};
        }};
        action.writes = true;
        return action;
    }
    throw commandline::UsageError("results: no command '" + verb +
                                  "' (list, show, export, compare, sync)");
}

Lines Local(const ResultsAction &action, const std::filesystem::path &file) {
    std::error_code missing;
    if (!std::filesystem::exists(file, missing))
        throw ResultsFailure("results: no results database at '" +
                             platform::PrintableText(file.string()) + "'");
    if (!action.writes)
        return action.local(*results::OpenToRead(file));
    results::RunStore store(file);
    return action.local(store.Database());
}

} // namespace

std::optional<std::string> ServerOf(const GlobalOptions &options, const CliEnvironment &environment,
                                    const station::StationSettings &settings) {
    std::optional<std::string> server = options.resultsServer;
    if (!server && environment.recordByDefault)
        server = settings.resultsServer;
    if (server && server->empty())
        return std::nullopt;
    if (server) {
        try {
            results::ReadServerTarget(*server);
        } catch (const results::ServerTargetError &error) {
            throw commandline::UsageError(error.what());
        }
    }
    return server;
}

void SendToServer(const std::filesystem::path &file, const std::string &server, Output &err) {
    try {
        results::RunStore store(file);
        const results::SyncReport report =
            results::SendRuns(store.Database(), results::ReadServerTarget(server));
        if (!report.failure.empty())
            Say(err, report.failure + "; " + std::to_string(report.waiting) + " runs wait in " +
                         store.Name() + " for the next send");
    } catch (const results::StoreError &error) {
        Say(err, std::string("cannot send runs: ") + error.what());
    }
}

int RunResultsCommand(const GlobalOptions &options, Output &out, Output &err) {
    const station::StationSettings settings = station::ReadStationSettings();
    ResultsAction action;
    std::optional<std::filesystem::path> file;
    try {
        const std::vector<std::string> &words = options.command;
        if (words.size() < 2)
            throw commandline::UsageError("results: which? list, show, export, compare or sync");
        commandline::ArgReader args("results " + words[1], {words.begin() + 2, words.end()});
        action = ReadAction(words[1], args,
                            options.resultsServer.value_or(settings.resultsServer.value_or("")));
        args.Finish();
        file =
            options.results ? station::ResultsFileSetting(*options.results) : settings.resultsFile;
        if (!file && action.local)
            throw commandline::UsageError(
                "results: recording is off (--results none): there are no runs");
    } catch (const commandline::UsageError &error) {
        Say(err, error.Message());
        err.Write("Try 'kestran-cli --help'.\n");
        return commandline::kExitUsage;
    } catch (const results::ServerTargetError &error) {
        Say(err, error.what());
        return commandline::kExitUsage;
    }
    try {
        for (const std::string &line : action.server ? action.server() : Local(action, *file))
            out.Write(line + "\n");
    } catch (const results::StoreError &error) {
        Say(err, std::string("results: ") + error.what());
        return commandline::kExitFailure;
    } catch (const ResultsFailure &error) {
        Say(err, error.what());
        return commandline::kExitFailure;
    }
    if (out.Failed()) {
        Say(err, out.Failure());
        return commandline::kExitWrite;
    }
    return commandline::kExitOk;
}

} // namespace kestran::cli
