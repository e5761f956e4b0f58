#pragma once
// Where --events sends a plan's events as JSON Lines (plan/PlanEventJson.h): "-" for standard
// output (the log lines then go to standard error), "fd:N" for a descriptor the runner was
// given open (a pipe's end), or a file, emptied first.

#include "cli/io/Interrupts.h"
#include "cli/io/Output.h"

#include <memory>
#include <string>
#include <string_view>

namespace kestran::cli {

inline constexpr std::string_view kEventsOnStandardOutput = "-";

// Opens `target`, any but "-", after refusing a file the run writes already: the --log file
// (`logFile`, may be null), standard output or error. Nullptr when an interrupt came while a
// FIFO waited for its reader. Throws commandline::UsageError.
std::unique_ptr<FileOutput> OpenEventsOutput(const std::string &target, const Output *logFile,
                                             const Output &out, const Output &err,
                                             const Interrupts &interrupts);

} // namespace kestran::cli
