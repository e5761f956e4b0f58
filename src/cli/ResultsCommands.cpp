/*
 * Answers the results and report commands from the station's database or from a server, and sends
 * runs to that server. RunResultsCommand first parses the words into a ResultsAction, with nothing
 * opened yet, and only then runs it, so usage errors come before any database or connection work.
 * An action returns its lines instead of printing them, and failures travel as exceptions that
 * RunResultsCommand turns into messages and exit statuses. CheckServer and SendToServer serve
 * other callers and share the same way of resolving a server's name.
 */
#include "cli/ResultsCommands.h"

#include "commandline/ArgReader.h"
#include "commandline/ExitStatus.h"
#include "commandline/UsageError.h"
#include "platform/IntegerText.h"
#include "platform/PrintableText.h"
#include "results/StoredTime.h"
#include "results/export/RunExport.h"
#include "results/export/RunText.h"
#include "results/report/ReportFile.h"
#include "results/server/ServerQueries.h"
#include "results/server/ServerSync.h"
#include "results/server/StationServer.h"
#include "results/store/ReadOnlyStore.h"
#include "results/store/RunQueries.h"
#include "results/store/RunStore.h"
#include "station/ResultsPlace.h"

#include <chrono>
#include <functional>
#include <map>

namespace kestran::cli {

namespace {

void Say(Output &err, const std::string &message) {
    err.Write("kestran-cli: " + platform::PrintableText(message) + "\n");
}

using Lines = std::vector<std::string>;

// A failure of the command itself (no such run, a database that cannot be read, runs that
// could not be sent), or an interrupt that left runs unsent.
class ResultsFailure : public std::runtime_error {
public:
    // The lines in done were achieved before the failure; RunResultsCommand prints them ahead of
    // the message. A signal other than 0 makes the exit status the interrupt's instead of a plain
    // failure.
    explicit ResultsFailure(const std::string &why, Lines done = {}, int signal = 0)
        : std::runtime_error(why), done(std::move(done)), signal(signal) {}
    Lines done; // what the command did before, for standard output
    int signal; // the interrupt that stopped it; 0: none
};

int64_t RunNumber(commandline::ArgReader &args) {
    const std::string text = args.Positional("RUN");
    const std::optional<int32_t> number = platform::TryStrToInt(text);
    // Run numbers start at 1, so 0, negatives and text that is no number are usage errors, as is a
    // number too large for 32 bits.
    if (!number || *number < 1)
        throw commandline::UsageError(args.Command() + ": RUN is a run's number, not '" + text +
                                      "'");
    return *number;
}

// Turns a missing run into a failure that names the database, so callers can use the result
// without a check.
results::StoredRun Load(results::SqliteDatabase &database, int64_t id) {
    std::optional<results::StoredRun> run = results::LoadRun(database, id);
    if (!run)
        throw ResultsFailure("results: no run " + std::to_string(id) + " in " + database.Name());
    return *run;
}

// Looks at the length alone, which is enough to tell "2025-03-01" (10) from "2025-03-01T09:00:00Z"
// (20). Whether the text is a real date is left to ParseIsoTime.
bool IsDate(const std::string &text) {
    return text.size() == 10;
}

campaign::WallTime ReadTime(const commandline::ArgReader &args, const std::string &option,
                            const std::string &text) {
    // A bare date means the start of that day in UTC: "2025-03-01" is read as
    // "2025-03-01T00:00:00Z".
    const std::optional<campaign::WallTime> time =
        results::ParseIsoTime(IsDate(text) ? text + "T00:00:00Z" : text);
    if (!time)
        throw commandline::UsageError(args.Command() + ": " + option +
                                      " takes a UTC date or time, "
                                      "2025-03-01 or 2025-03-01T09:00:00Z, not '" +
                                      text + "'");
    return *time;
}

// An option left out leaves its field unset. Values that must come from a fixed set or be numbers
// are checked here, while a profile, station, kind or serial goes in as typed.
results::RunFilter ReadFilter(commandline::ArgReader &args) {
    results::RunFilter filter;
    if (const std::optional<std::string> since = args.Option("--since"))
        filter.since = ReadTime(args, "--since", *since);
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
        // The check above keeps this from turning a negative count into a huge one.
        filter.limit = static_cast<size_t>(*count);
    }
    return filter;
}

// What a command prints: from the station's database (opened read-only unless the command
// `writes` to it), or from the lab's server.
struct ResultsAction {
    // Exactly one of local and server is set; RunResultsCommand chooses by whether server is
    // empty, and needs a database file only for local.
    std::function<Lines(results::SqliteDatabase &database)> local = {};
    std::function<Lines()> server = {};
    bool writes = false;
};

// The server a results command may read or send to, and where it was named.
struct NamedServer {
    std::optional<std::string> server; // station::ResultsPlace's
    const GlobalOptions &options;
    const station::StationSettings &settings;
};

// Looks up the server only when a command really needs it, so the other commands work on a station
// that has none.
results::ServerTarget ServerNamed(const std::string &command, const NamedServer &named) {
    if (!named.server || named.server->empty())
        throw commandline::UsageError(command +
                                      ": no server: give --results-server or results_server "
                                      "in the station's settings");
    return ServerTargetOf(named.options, named.settings, *named.server);
}

// Sends what the station has not sent, until an interrupt. What was sent goes to standard
// output; what kept runs back, or the interrupt, is a failure.
Lines Sync(results::SqliteDatabase &database, const results::ServerTarget &target,
           const CliEnvironment &environment) {
    // From here an interrupt stops the sending, the run under way left for the next send.
    if (environment.commandsStarting)
        environment.commandsStarting();
    const Interrupts &interrupts = environment.interrupts;
    // SendRuns asks keepGoing whether to carry on, which is how an interrupt reaches it.
    const results::SyncReport report = results::SendRuns(
        database, target,
        {.afterServerCommit = {}, .keepGoing = [&] { return interrupts.Signal() == 0; }});
    // With 5 sent and 2 already there this reads "sent 5 runs to the ..., 2 it had already"; the
    // second part is dropped when it would be 0.
    const std::string sent =
        "sent " + std::to_string(report.sent) + " runs to the " + target.name +
        (report.known > 0 ? ", " + std::to_string(report.known) + " it had already"
                          : std::string());
    const std::string waiting = std::to_string(report.waiting) + " runs wait to be sent";
    // An interrupt counts only if runs are still waiting; one that comes after the last run was
    // sent does not make the command fail. The sent count is part of this message, so the done
    // lines stay empty.
    if (const int signal = interrupts.Signal(); signal != 0 && report.waiting > 0)
        throw ResultsFailure(std::string("interrupted by ") + SignalName(signal) + "; " + sent +
                                 (report.refusal.empty() ? "" : "; " + report.refusal) + "; " +
                                 waiting,
                             {}, signal);
    const std::string trouble = results::SyncTrouble(report);
    // A partial send is still a failure, but if the server has taken or already had some runs,
    // that line goes along for standard output.
    if (!trouble.empty())
        throw ResultsFailure(trouble + "; " + waiting,
                             report.sent + report.known > 0 ? Lines{sent} : Lines{});
    return Lines{sent};
}

// Returns the exporter itself, so the format is settled while the words are read and the action
// only has to call it.
std::function<std::string(const results::StoredRun &)> ReadFormat(commandline::ArgReader &args) {
    const std::optional<std::string> format = args.Option("--format");
    if (!format)
        throw commandline::UsageError(args.Command() +
                                      ": --format is missing (csv, json or junit)");
    // The cases follow the order of the words in the list, and default is junit, since ChooseWord
    // gives a place in that list.
    switch (commandline::ChooseWord(*format, {"csv", "json", "junit"}, "format")) {
    case 0:
        return results::ExportCsv;
    case 1:
        return results::ExportJson;
    default:
        return results::ExportJUnit;
    }
}

// Splits at line breaks without an extra empty line at the end, because the caller adds a break to
// each line: "a\n\nb\n" gives "a", "" and "b". Empty text gives no lines.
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

// Only reads words and builds the action. The caller must call Finish on args before running it,
// so that leftover words are refused first. The actions copy what they need, because the
// NamedServer passed in is a temporary.
ResultsAction ReadAction(const std::string &verb, commandline::ArgReader &args,
                         const NamedServer &server, const CliEnvironment &environment) {
    if (verb == "list") {
        const results::RunFilter filter = ReadFilter(args);
        if (args.Flag("--from-server")) {
            const results::ServerTarget target = ServerNamed(args.Command(), server);
            return {.server = [filter, target] {
                return results::RunListLines(results::ListServerRuns(target, filter), true);
            }};
        }
        // A single value in the braces fills local, the first field, so the server function stays
        // empty.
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
                // RunResultsCommand has no handler for ExportError, so it is turned into a
                // ResultsFailure here, with the command's name in front.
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
        // The environment is held by reference, which works because RunResultsCommand runs the
        // action before it returns.
        ResultsAction action{[target, &environment](results::SqliteDatabase &database) {
            return Sync(database, target, environment);
        }};
        // Makes Local open the database through RunStore instead of read-only.
        action.writes = true;
        return action;
    }
    throw commandline::UsageError("results: no command '" + verb +
                                  "' (list, show, export, compare, sync)");
}

using results::ReportRequest;

ReportRequest ReadReportRequest(commandline::ArgReader &args) {
    ReportRequest request;
    // Reads an option and also notes it in request.given as it was typed, not as converted. The
    // --html and --from-server options are read directly and so are not listed there.
    const auto option = [&](const std::string &name) {
        std::optional<std::string> value = args.Option(name);
        if (value)
            request.given.emplace_back(name, *value);
        return value;
    };
    if (const std::optional<std::string> since = option("--since"))
        request.filter.since = campaign::IsoTime(ReadTime(args, "--since", *since));
    // A date's whole day is in the report.
    if (const std::optional<std::string> until = option("--until"))
        request.filter.until =
            campaign::IsoTime(ReadTime(args, "--until", *until) +
                              (IsDate(*until) ? std::chrono::milliseconds(std::chrono::hours(24))
                                              : std::chrono::milliseconds(1)));
    // Only the file's name is compared, because ReadPlanCommand records a plan without its folder:
    // "plans/soak.plan" is looked up as "soak.plan".
    if (const std::optional<std::string> plan = option("--plan"))
        request.filter.planFile = std::filesystem::path(*plan).filename().string();
    request.filter.station = option("--station");
    request.filter.serial = option("--serial");
    request.filter.lot = option("--lot");
    const std::optional<std::string> html = args.Option("--html");
    if (!html)
        throw commandline::UsageError(args.Command() + ": --html FILE is missing");
    request.html = *html;
    return request;
}

Lines WriteReport(results::ReportSource &source, const std::string &database,
                  const ReportRequest &request) {
    try {
        return {results::ReportWritten(results::WriteReportFile(source, database, request),
                                       request.html)};
    } catch (const results::ReportFileError &error) {
        // Turned into a ResultsFailure because RunResultsCommand does not catch ReportFileError.
        throw ResultsFailure(error.what());
    }
}

ResultsAction ReadReportAction(commandline::ArgReader &args, const NamedServer &server,
                               const std::filesystem::path &programFolder) {
    ReportRequest request = ReadReportRequest(args);
    request.programFolder = programFolder;
    if (args.Flag("--from-server")) {
        const results::ServerTarget target = ServerNamed(args.Command(), server);
        return {.server = [request, target] {
            // The connection is opened when the action runs, not while the words are read. It is
            // declared before the source that uses it, so it is also closed after it.
            results::PgConnection connection(target);
            results::PrepareServer(connection);
            results::ServerReportSource source(connection, request.filter);
            return WriteReport(source, "the " + target.name + ", every station's runs", request);
        }};
    }
    return {[request](results::SqliteDatabase &database) {
        results::SqliteReportSource source(database, request.filter);
        return WriteReport(source, database.Path().string(), request);
    }};
}

Lines Local(const ResultsAction &action, const std::filesystem::path &file) {
    std::error_code missing;
    // The error code keeps exists from throwing; a path that cannot be examined is reported like a
    // missing file.
    if (!std::filesystem::exists(file, missing))
        throw ResultsFailure("results: no results database at '" +
                             platform::PrintableText(file.string()) + "'");
    if (!action.writes)
        return action.local(*results::OpenToRead(file));
    results::RunStore store(file);
    return action.local(store.Database());
}

} // namespace

// Resolves the name and drops the result, to turn a bad server setting into a usage error early.
// No server at all is accepted.
void CheckServer(const GlobalOptions &options, const station::StationSettings &settings,
                 const std::optional<std::string> &server) {
    if (!server)
        return;
    try {
        ServerTargetOf(options, settings, *server);
    } catch (const results::ServerTargetError &error) {
        throw commandline::UsageError(error.what());
    }
}

results::ServerTarget ServerTargetOf(const GlobalOptions &options,
                                     const station::StationSettings &settings,
                                     const std::string &server) {
    // The option's name is passed only when the option was given, so that StationServer can tell
    // it from the station's settings.
    return results::StationServer(server, options.resultsServer ? "--results-server" : "",
                                  settings);
}

// Reports trouble on err and returns nothing, so runs left unsent do not change the caller's
// status. They are counted in the message as waiting for the next send.
void SendToServer(const std::filesystem::path &file, const results::ServerTarget &server,
                  Output &err) {
    try {
        results::RunStore store(file);
        const results::SyncReport report = results::SendRuns(store.Database(), server);
        const std::string trouble = results::SyncTrouble(report);
        if (!trouble.empty())
            Say(err, trouble + "; " + std::to_string(report.waiting) + " runs wait in " +
                         store.Name() + " for the next send");
    } catch (const results::StoreError &error) {
        Say(err, std::string("cannot send runs: ") + error.what());
    }
}

// The command must have at least one word. Parsing and running have separate handlers: the first
// gives the usage status, the second a failure or an interrupt.
int RunResultsCommand(const GlobalOptions &options, const CliEnvironment &environment, Output &out,
                      Output &err) {
    const station::StationSettings settings = station::ReadStationSettings();
    // The station's database and server, whether or not its runs are recorded by default.
    const station::ResultsPlace place =
        station::ResultsPlaceOf(ResultsOptionsOf(options), settings, true);
    ResultsAction action;
    std::optional<std::filesystem::path> file;
    try {
        const std::vector<std::string> &words = options.command;
        if (words.front() == kReportCommand) {
            commandline::ArgReader args(words.front(), {words.begin() + 1, words.end()});
            action = ReadReportAction(args, {place.server, options, settings},
                                      environment.executableFolder);
            args.Finish();
        } else {
            // Checked before words[1] and begin() + 2 are used, which need the second word.
            if (words.size() < 2)
                throw commandline::UsageError(
                    "results: which? list, show, export, compare or sync");
            commandline::ArgReader args("results " + words[1], {words.begin() + 2, words.end()});
            action = ReadAction(words[1], args, {place.server, options, settings}, environment);
            args.Finish();
        }
        file = place.file;
        // Only an action on the local database needs the file; one that reads the server works
        // with recording off. This check is what makes the later *file valid.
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
        // The action finishes and returns its lines before the first is written, so one that fails
        // leaves no half-printed result.
        for (const std::string &line : action.server ? action.server() : Local(action, *file))
            out.Write(line + "\n");
    } catch (const results::StoreError &error) {
        Say(err, std::string("results: ") + error.what());
        return commandline::kExitFailure;
    } catch (const ResultsFailure &error) {
        for (const std::string &line : error.done)
            out.Write(line + "\n");
        Say(err, error.what());
        return error.signal != 0 ? commandline::ExitStatus({.interruptSignal = error.signal})
                                 : commandline::kExitFailure;
    }
    // Asked after the last line, so output that could not be written does not end with a success
    // status.
    if (out.Failed()) {
        Say(err, out.Failure());
        return commandline::kExitWrite;
    }
    return commandline::kExitOk;
}

} // namespace kestran::cli
