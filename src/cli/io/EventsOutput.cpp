/*
 * Turns the target of --events into an open FileOutput, or into a UsageError that quotes the
 * target. An fd: target is parsed and wrapped as an inherited descriptor; any other is a path,
 * compared with the outputs the run already has and then opened. System errors from both routes
 * are reworded in one place.
 */
#include "cli/io/EventsOutput.h"

#include "commandline/UsageError.h"

#include <charconv>
#include <system_error>

namespace kestran::cli {

namespace {

constexpr std::string_view kDescriptorPrefix = "fd:";

// The number must fill the rest of the target: "fd:3" gives 3, while "fd:3x" stops early at the x,
// "fd:-1" parses but is negative, and a number too large for int sets the error.
int DescriptorOf(const std::string &target) {
    const std::string_view number = std::string_view(target).substr(kDescriptorPrefix.size());
    int descriptor = -1;
    const auto [end, error] =
        std::from_chars(number.data(), number.data() + number.size(), descriptor);
    if (number.empty() || error != std::errc() || end != number.data() + number.size() ||
        descriptor < 0)
        throw commandline::UsageError("--events " + QuotedPath(target) +
                                      ": fd: takes a file descriptor's number");
    return descriptor;
}

void RefuseTaken(const std::string &target, const Output *logFile, const Output &out,
                 const Output &err) {
    const auto refuse = [&](const std::string &why) {
        throw commandline::UsageError("--events " + QuotedPath(target) + " is " + why);
    };
    if (logFile != nullptr && logFile->IsFile(target))
        refuse("the --log file");
    if (out.IsFile(target))
        refuse("standard output, where the log goes (--events - puts the events there and the "
               "log on standard error)");
    if (err.IsFile(target))
        refuse("standard error, where the messages go");
}

} // namespace

std::unique_ptr<FileOutput> OpenEventsOutput(const std::string &target, const Output *logFile,
                                             const Output &out, const Output &err,
                                             const Interrupts &interrupts) {
    try {
        if (target.starts_with(kDescriptorPrefix))
            return FileOutput::Inherited(DescriptorOf(target), interrupts);
        // Must come before Open, which truncates: a path that is also the --log file would be
        // emptied first.
        RefuseTaken(target, logFile, out, err);
        return FileOutput::Open(target, FileOutput::Mode::Truncate, interrupts);
    } catch (const std::system_error &error) {
        throw commandline::UsageError("--events: cannot write " + QuotedPath(target) + ": " +
                                      error.code().message());
    }
}

} // namespace kestran::cli
