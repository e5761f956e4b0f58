#pragma once
// The whole of kestran-cli behind one call, so that it can be driven without a process.

#include "cli/CliEnvironment.h"
#include "cli/io/Output.h"

#include <string>
#include <vector>

namespace kestran::cli {

// `args` without the program's name. Log lines go to `out`, everything else to `err`; the
// log file and CSV files are opened by path. Returns the exit status.
int RunCli(const std::vector<std::string> &args, Output &out, Output &err,
           const CliEnvironment &environment = {});

} // namespace kestran::cli
