#include "cli/RunCli.h"

#include "cli/Commands.h"
#include "cli/GlobalOptions.h"
#include "cli/HelpText.h"
#include "cli/ScriptReader.h"
#include "cli/UsageError.h"
#include "platform/IntegerText.h"
#include "profiles/ProfileFolder.h"

#include <fstream>
#include <memory>

namespace kestran::cli {

namespace {

struct Step {
    std::string where; // "FILE:LINE: " for a script line, empty otherwise
    Action action;
};

int ReportUsage(std::ostream &err, const std::string &message) {
    err << "kestran-cli: " << message << "\nTry 'kestran-cli --help'.\n";
    return kExitUsage;
}

std::vector<Step> ReadSteps(const Session &session, const GlobalOptions &options) {
    if (!options.scriptPath)
        return {{{}, ReadCommand(session, options.command)}};
    std::ifstream file(*options.scriptPath);
    if (!file)
        throw UsageError("cannot read script '" + *options.scriptPath + "'");
    std::vector<Step> steps;
    for (const ScriptLine &line : ReadScript(file)) {
        const std::string where = *options.scriptPath + ":" + std::to_string(line.number) + ": ";
        try {
            steps.push_back({where, ReadCommand(session, line.words)});
        } catch (const UsageError &error) {
            throw UsageError(where + error.what());
        }
    }
    return steps;
}

int RunStep(Session &session, const Step &step, std::ostream &err) {
    session.Log().ResetFailure();
    try {
        step.action(session);
    } catch (const platform::ConversionError &error) {
        err << step.where << error.what() << '\n';
        return kExitUsage;
    } catch (const UsageError &error) {
        return ReportUsage(err, step.where + error.what());
    }
    session.ForgetCalls();
    return session.Log().SawFailure() ? kExitFailure : kExitOk;
}

SessionOptions SessionOptionsOf(const GlobalOptions &options, const CliEnvironment &environment) {
    SessionOptions session;
    session.configFolder = options.configFolder.value_or(environment.executableFolder / "config");
    session.chip = options.chip;
    session.faults = options.faults;
    session.trace = options.trace;
    session.realtime = options.realtime;
    session.force = options.force;
    session.useRealLibrary = environment.useRealLibrary;
    session.decimalSeparator = environment.decimalSeparator;
    session.interrupted = environment.interrupted;
    return session;
}

} // namespace

int RunCli(const std::vector<std::string> &args, std::ostream &out, std::ostream &err,
           const CliEnvironment &environment) {
    GlobalOptions options;
    try {
        options = ParseGlobalOptions(args);
    } catch (const UsageError &error) {
        return ReportUsage(err, error.what());
    }
    if (options.help) {
        out << HelpText();
        return kExitOk;
    }
    if (options.version) {
        out << VersionText();
        return kExitOk;
    }
    if (options.scriptPath && !options.command.empty())
        return ReportUsage(err, "give either --script or a command, not both");
    if (!options.scriptPath && options.command.empty())
        return ReportUsage(err, "no command given");

    std::unique_ptr<std::ofstream> logFile;
    if (options.logPath) {
        logFile = std::make_unique<std::ofstream>(*options.logPath, std::ios::app);
        if (!*logFile)
            return ReportUsage(err, "cannot append to '" + *options.logPath + "'");
    }
    try {
        Session session(SessionOptionsOf(options, environment), out, err, logFile.get());
        for (const Step &step : ReadSteps(session, options)) {
            const int status = RunStep(session, step, err);
            if (status != kExitOk || session.Interrupted())
                return status;
        }
        return kExitOk;
    } catch (const profiles::ProfileError &error) {
        err << error.what() << '\n';
        return kExitProfiles;
    } catch (const std::filesystem::filesystem_error &error) {
        err << error.what() << '\n';
        return kExitProfiles;
    } catch (const UsageError &error) {
        return ReportUsage(err, error.what());
    }
}

} // namespace kestran::cli
