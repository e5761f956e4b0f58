#pragma once
// The whole of kestran-cli behind one call, so that it can be driven without a process.

#include "cli/io/Interrupts.h"
#include "cli/io/Output.h"
#include "platform/NumberFormat.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kestran::cli {

struct CliEnvironment {
    // Where the default profile folder "config" is looked for; empty: the current folder.
    std::filesystem::path executableFolder;
    // SIGINT and SIGTERM.
    Interrupts interrupts;
    // Called once, right before the first command runs.
    std::function<void()> commandsStarting;
    // The operator's locale's, for the PER figure in the log.
    platform::DecimalSeparator decimalSeparator = '.';
    // Use the adapter library when it is installed instead of the simulated bench.
    bool useRealLibrary = false;
    // Record every command in the station's results database (station::StationSettings)
    // unless --results says otherwise; off: only with --results FILE.
    bool recordByDefault = false;
};

// `args` without the program's name. Log lines go to `out`, everything else to `err`; the
// log file and CSV files are opened by path. Returns the exit status.
int RunCli(const std::vector<std::string> &args, Output &out, Output &err,
           const CliEnvironment &environment = {});

} // namespace kestran::cli
