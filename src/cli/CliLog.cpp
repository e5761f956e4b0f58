#include "cli/CliLog.h"

#include "cli/FailureLines.h"

namespace kestran::cli {

void CliLog::Append(std::string_view line) {
    // Flushed line by line: a PER soak is watched while it runs.
    out_ << line << '\n' << std::flush;
    if (file_ != nullptr)
        *file_ << line << '\n' << std::flush;
    if (IsFailureLine(line))
        sawFailure_ = true;
}

} // namespace kestran::cli
