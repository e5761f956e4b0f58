/*
 * Splits the command line into the options of the whole run and the words of one command, in a
 * single pass from left to right. ParseGlobalOptions tries each word as a flag, then as an option
 * with a value through ValueOf, and leaves what matches neither to the command. A missing value or
 * a bad fault ends the pass with a UsageError.
 */
#include "cli/GlobalOptions.h"

#include "commandline/ArgReader.h"
#include "commandline/UsageError.h"
#include "profiles/IniFile.h"

namespace kestran::cli {

namespace {

// "--name VALUE" or "--name=VALUE" at args[i]; moves i past the value.
std::optional<std::string> ValueOf(std::string_view name, const std::vector<std::string> &args,
                                   size_t &i) {
    const std::string &word = args[i];
    // The '=' test keeps names with a common start apart: for "--results", the word
    // "--results-server=x" has '-' at index 9 and does not match. "--log=" gives an empty value,
    // not an error.
    if (word.size() > name.size() && word.starts_with(name) && word[name.size()] == '=')
        return word.substr(name.size() + 1);
    if (word != name)
        return std::nullopt;
    if (i + 1 >= args.size())
        throw commandline::UsageError(std::string(name) + " needs a value");
    // Steps onto the value, and the caller's ++i then steps past it: an option at 2 returns
    // args[3] and the loop goes on at 4.
    return args[++i];
}

sim::SimFault ParseFault(const std::string &text) {
    try {
        return sim::ParseSimFault(text);
    } catch (const sim::SimFaultError &error) {
        throw commandline::UsageError(error.what());
    }
}

} // namespace

GlobalOptions ParseGlobalOptions(const std::vector<std::string> &args) {
    GlobalOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &word = args[i];
        // Tested before all options, so "per -- --log" gives the command "per", "--", "--log" and
        // sets no log path.
        if (word == commandline::kEndOfOptions) {
            // The command's own reader takes every word after it as positional.
            options.command.insert(options.command.end(),
                                   args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
            break;
        }
        // ValueOf moves i only on a match, so a failed try leaves the word for the next branch. A
        // repeated option keeps its last value, except --sim, which collects them all.
        if (word == "--help" || word == "-h")
            options.help = true;
        else if (word == "--version")
            options.version = true;
        else if (word == "--trace")
            options.trace = true;
        else if (word == "--realtime")
            options.realtime = true;
        else if (word == "--force")
            options.force = true;
        else if (auto folder = ValueOf("--config", args, i))
            options.configFolder = *folder;
        else if (auto chip = ValueOf("--chip", args, i))
            options.chip = *chip;
        else if (auto fault = ValueOf("--sim", args, i))
            options.faults.push_back(ParseFault(*fault));
        else if (auto logPath = ValueOf("--log", args, i))
            options.logPath = *logPath;
        else if (auto events = ValueOf("--events", args, i))
            options.events = *events;
        else if (auto script = ValueOf("--script", args, i))
            options.scriptPath = *script;
        else if (auto results = ValueOf("--results", args, i))
            options.results = *results;
        else if (auto server = ValueOf("--results-server", args, i))
            // "none": not even the settings' server (a front end that sends them itself).
            options.resultsServer = profiles::LowerAscii(*server) == "none" ? "" : *server;
        else if (auto name = ValueOf("--operator", args, i))
            options.operatorName = *name;
        else
            options.command.push_back(word);
    }
    return options;
}

station::ResultsOptions ResultsOptionsOf(const GlobalOptions &options) {
    // An option not given stays without a value here, which is distinct from the empty server text
    // that "none" leaves.
    return {options.results, options.resultsServer};
}

} // namespace kestran::cli
