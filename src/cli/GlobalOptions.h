#pragma once
// The options of kestran-cli that concern the whole run, as opposed to one command's. They
// may stand anywhere on the command line before "--"; every other word belongs to the
// command.

#include "sim/SimFaults.h"
#include "station/ResultsPlace.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kestran::cli {

struct GlobalOptions {
    std::optional<std::filesystem::path> configFolder;
    std::optional<std::string> chip;
    std::vector<sim::SimFault> faults;
    std::optional<std::string> logPath;
    std::optional<std::string> events; // "-", "fd:N" or a file (io/EventsOutput.h)
    std::optional<std::string> scriptPath;
    // The results database, or "none"; the lab's server (a libpq connection string or a
    // service name; empty for "none"); the operator's name in the records.
    std::optional<std::string> results;
    std::optional<std::string> resultsServer;
    std::optional<std::string> operatorName;
    bool trace = false;
    bool realtime = false;
    bool force = false; // run what the profile hides from the window
    bool help = false;
    bool version = false;
    // The command's name and its arguments; "--" and what follows it as given.
    std::vector<std::string> command;
};

// `args` without the program's name. Throws commandline::UsageError.
GlobalOptions ParseGlobalOptions(const std::vector<std::string> &args);

// What --results and --results-server say of where to record.
station::ResultsOptions ResultsOptionsOf(const GlobalOptions &options);

} // namespace kestran::cli
