#pragma once
// The whole of kestran-cli behind one call, so that it can be driven without a process.

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace kestran::cli {

struct CliEnvironment {
    // Where the default profile folder "config" is looked for; empty: the current folder.
    std::filesystem::path executableFolder;
    // True once SIGINT or SIGTERM has arrived.
    std::function<bool()> interrupted;
    // The operator's locale's, for the PER figure in the log.
    char decimalSeparator = '.';
    // Use the adapter library when it is installed instead of the simulated bench.
    bool useRealLibrary = false;
};

// `args` without the program's name. Log lines go to `out`, everything else to `err`.
// Returns the exit status.
int RunCli(const std::vector<std::string> &args, std::ostream &out, std::ostream &err,
           const CliEnvironment &environment = {});

} // namespace kestran::cli
