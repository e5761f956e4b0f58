/*
 * Turns one command line into an exit status. RunCli parses the options, answers help and version,
 * hands results and report on, and gives the rest to RunCommands, whose usage, profile and file
 * system exceptions it turns into messages and statuses. RunCommands opens the log and events
 * files, builds the one Session the steps share, reads the commands and only then runs them, as a
 * plan or as a list of steps. What went wrong gathers in the session and a RunEnd, from which the
 * exit status is made after the files are closed.
 */
#include "cli/RunCli.h"

#include "cli/GlobalOptions.h"
#include "cli/HelpText.h"
#include "cli/PlanRunner.h"
#include "cli/ResultsCommands.h"
#include "cli/RunRecording.h"
#include "cli/StepRun.h"
#include "cli/commands/Commands.h"
#include "cli/io/EventsOutput.h"
#include "cli/io/ScriptReader.h"
#include "commandline/ExitStatus.h"
#include "commandline/UsageError.h"
#include "plan/PlanCommand.h"
#include "platform/IntegerText.h"
#include "platform/PrintableText.h"
#include "profiles/ProfileFolder.h"
#include "profiles/ProgramProfiles.h"
#include "station/ResultsPlace.h"
#include "station/Settings.h"

#include <memory>
#include <span>
#include <system_error>

namespace kestran::cli {

namespace {

// Commands an interrupt message names before it only counts the rest.
constexpr size_t kUndoneNamed = 3;

// Reads every command before the first one runs, so a usage error on a script's last line stops
// the run with nothing done. A command from the command line becomes a list of one.
std::vector<Step> ReadSteps(Session &session, const GlobalOptions &options,
                            const std::string &script) {
    std::vector<std::pair<std::string, std::vector<std::string>>> lines;
    if (options.scriptPath) {
        for (ScriptLine &line : ReadScript(script))
            lines.emplace_back(*options.scriptPath + ":" + std::to_string(line.number) + ": ",
                               std::move(line.words));
    } else {
        // No place to name: messages about a lone command carry no prefix, where a script's carry
        // one such as "s.kcli:2: ".
        lines.emplace_back(std::string(), options.command);
    }
    std::vector<Step> steps;
    bool csvToStandardOutput = false;
    for (const auto &[where, words] : lines) {
        try {
            steps.push_back({where, JoinWords(words), ReadCommand(session, words), words});
            csvToStandardOutput = csvToStandardOutput || WritesCsvToStandardOutput(words);
        } catch (const commandline::UsageError &error) {
            throw commandline::UsageError(where + error.Message());
        }
    }
    // Standard output then carries the CSV alone.
    if (csvToStandardOutput)
        session.Log().SendTo(session.StandardError());
    return steps;
}

// "per stopped after 3 of 10 cycles; not run: s.kcli:2: burn-id tx, ..."
std::string UndoneWork(const Session &session, std::span<const Step> notRun) {
    std::string text = session.CutShort();
    if (notRun.empty())
        return text;
    text += (text.empty() ? "" : "; ") + std::string("not run: ");
    for (size_t i = 0; i < notRun.size() && i < kUndoneNamed; ++i)
        text += (i == 0 ? "" : ", ") + notRun[i].where + notRun[i].text;
    if (notRun.size() > kUndoneNamed)
        text += " and " + std::to_string(notRun.size() - kUndoneNamed) + " more";
    return text;
}

// The steps in order until one fails, a write fails or an interrupt comes. An interrupt that
// left work undone is said on standard error.
commandline::RunEnd RunSteps(Session &session, const std::vector<Step> &steps) {
    commandline::RunEnd end;
    size_t next = 0;
    // The interrupt is looked at before each step, so one that comes before the first leaves the
    // whole list as not run.
    while (next < steps.size() && !session.Interrupted()) {
        // `next` moves on before the step runs, so a step that was started is not listed as not
        // run.
        RunStep(session, steps[next++], end);
        end.writeFailed = session.WriteFailed();
        if (end.usageError || end.commandFailed || end.writeFailed) {
            next = steps.size(); // the rest would not have run anyway
            break;
        }
    }
    const std::string undone = UndoneWork(session, std::span(steps).subspan(next));
    // An interrupt that comes when the last step is already complete leaves nothing undone and is
    // not reported here.
    if (session.Interrupted() && !undone.empty()) {
        end.interruptSignal = session.InterruptSignal();
        Say(session.StandardError(),
            std::string("interrupted by ") + SignalName(end.interruptSignal) + "; " + undone);
    }
    return end;
}

SessionOptions SessionOptionsOf(const GlobalOptions &options, const CliEnvironment &environment,
                                const station::StationSettings &settings,
                                const station::ResultsPlace &results) {
    SessionOptions session;
    session.resultsFile = results.file;
    session.station = settings.station;
    // The command line's operator wins over the one in the station's settings; the configuration
    // folder below likewise falls back to the program's own.
    session.operatorName = options.operatorName.value_or(settings.operatorName);
    session.executableFolder = environment.executableFolder;
    session.configFolder = options.configFolder
                               ? *options.configFolder
                               : profiles::ProgramProfileFolder(environment.executableFolder);
    session.chip = options.chip;
    session.faults = options.faults;
    session.trace = options.trace;
    session.realtime = options.realtime;
    session.force = options.force;
    session.useRealLibrary = environment.useRealLibrary;
    session.decimalSeparator = environment.decimalSeparator;
    session.interrupts = environment.interrupts;
    return session;
}

// Null means an interrupt came while the log, a FIFO, waited for its reader. A failure to open
// becomes a UsageError because RunCli does not catch a plain std::system_error.
std::unique_ptr<FileOutput> OpenLog(const std::string &path, const Interrupts &interrupts) {
    try {
        return FileOutput::Open(path, FileOutput::Mode::Append, interrupts);
    } catch (const std::system_error &error) {
        throw commandline::UsageError("cannot append to " + QuotedPath(path) + ": " +
                                      error.code().message());
    }
}

// An interrupt came while the FIFO `option` names waited for its reader: nothing has run.
int InterruptedOpening(Output &err, const Interrupts &interrupts, std::string_view option) {
    const int signal = interrupts.Signal();
    Say(err, std::string("interrupted by ") + SignalName(signal) + " while the " +
                 std::string(option) + " FIFO had no reader; no command was run");
    return commandline::ExitStatus({.interruptSignal = signal});
}

int RunCommands(const GlobalOptions &options, Output &out, Output &err,
                const CliEnvironment &environment) {
    const std::string script = options.scriptPath ? ReadScriptFile(*options.scriptPath) : "";
    // The log and events files are declared before the session, which gets bare pointers to them,
    // so they are destroyed after it.
    std::unique_ptr<FileOutput> logFile;
    if (options.logPath && !(logFile = OpenLog(*options.logPath, environment.interrupts)))
        return InterruptedOpening(err, environment.interrupts, "--log");
    const bool eventsOnStandardOutput = options.events == kEventsOnStandardOutput;
    std::unique_ptr<FileOutput> eventsFile;
    if (options.events && !eventsOnStandardOutput &&
        !(eventsFile =
              OpenEventsOutput(*options.events, logFile.get(), out, err, environment.interrupts)))
        return InterruptedOpening(err, environment.interrupts, "--events");
    const station::StationSettings settings = station::ReadStationSettings();
    const station::ResultsPlace results =
        station::ResultsPlaceOf(ResultsOptionsOf(options), settings, environment.recordByDefault);
    // The server is checked before the session exists, so a bad one ends the run before any
    // command starts, not after the work when the runs are to be sent.
    CheckServer(options, settings, results.server);
    Session session(SessionOptionsOf(options, environment, settings, results), out, err,
                    logFile.get(), eventsOnStandardOutput ? &out : eventsFile.get());
    // Standard output then carries the events alone.
    if (eventsOnStandardOutput)
        session.Log().SendTo(err);
    std::optional<PreparedPlan> plan;
    std::vector<Step> steps;
    // Only a command given on the command line takes this path; a script's lines all go through
    // ReadSteps. front() is valid because RunCli turns away an empty command without a script.
    if (!options.scriptPath && options.command.front() == plan::kPlanCommand)
        plan = ReadPlanCommand(session, options.command);
    else
        steps = ReadSteps(session, options, script);
    session.AnnounceAdapter();
    // Called once the commands are read and just before they run; a usage error found while
    // reading means it is not called.
    if (environment.commandsStarting)
        environment.commandsStarting();
    commandline::RunEnd end = plan ? RunPlan(session, *plan) : RunSteps(session, steps);
    // Both files are closed before the failures are gathered, since a write can fail as late as
    // the close.
    if (logFile)
        logFile->Close();
    if (eventsFile)
        eventsFile->Close();
    for (const std::string &failure : session.WriteFailures())
        Say(err, failure);
    // Replaces what the steps left here, to take in the closes and the record: if every command
    // passed but its record could not be written, the run still ends as a failed write.
    end.writeFailed = session.WriteFailed() || !session.Recorder().Failure().empty();
    // A record that failed on the way is said now; one that never began was said at once.
    if (session.Recorder().Opened() && !session.Recorder().Failure().empty())
        Say(err, session.Recorder().Failure());
    // Sending comes last and gives nothing back, so a server that cannot be reached leaves `end`,
    // and the exit status, as the commands made it.
    if (results.server && session.Recorder().Opened())
        SendToServer(*session.Options().resultsFile,
                     ServerTargetOf(options, settings, *results.server), err);
    return commandline::ExitStatus(end);
}

} // namespace

int RunCli(const std::vector<std::string> &args, Output &out, Output &err,
           const CliEnvironment &environment) {
    GlobalOptions options;
    try {
        options = ParseGlobalOptions(args);
    } catch (const commandline::UsageError &error) {
        return ReportUsage(err, error.Message());
    }
    // Comes before the checks on --script and the command, so help is given even when both or
    // neither are present.
    if (options.help || options.version) {
        out.Write(options.help ? HelpText() : VersionText());
        if (out.Failed())
            Say(err, out.Failure());
        return out.Failed() ? commandline::kExitWrite : commandline::kExitOk;
    }
    if (options.scriptPath && !options.command.empty())
        return ReportUsage(err, "give either --script or a command, not both");
    if (!options.scriptPath && options.command.empty())
        return ReportUsage(err, "no command given");
    // These leave before RunCommands, so no log, events file or session is opened for them here.
    // With a script the command is empty, hence the test before front().
    if (!options.command.empty() &&
        (options.command.front() == kResultsCommand || options.command.front() == kReportCommand))
        return RunResultsCommand(options, environment, out, err);
    try {
        return RunCommands(options, out, err, environment);
    } catch (const profiles::ProfileError &error) {
        Say(err, error.what());
        return commandline::kExitProfiles;
    } catch (const std::filesystem::filesystem_error &error) {
        Say(err, error.what());
        return commandline::kExitProfiles;
    } catch (const commandline::UsageError &error) {
        return ReportUsage(err, error.Message());
    }
}

} // namespace kestran::cli
