#pragma once
// What kestran-cli takes from the process it runs in, beside its arguments: the runner's and the
// results commands' common ground.

#include "cli/io/Interrupts.h"
#include "platform/NumberFormat.h"

#include <filesystem>
#include <functional>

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

} // namespace kestran::cli
