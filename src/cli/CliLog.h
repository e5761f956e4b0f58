#pragma once
// The page logs of a headless run: each line goes to standard output (and to the --log
// file) as soon as it is written, and a failure line is noted for the exit status.

#include "log/LogSink.h"

#include <ostream>

namespace kestran::cli {

class CliLog final : public log::LogSink {
public:
    // `file` may be null.
    CliLog(std::ostream &out, std::ostream *file) : out_(out), file_(file) {}
    void Append(std::string_view line) override;

    bool SawFailure() const { return sawFailure_; }
    void ResetFailure() { sawFailure_ = false; }

private:
    std::ostream &out_;
    std::ostream *file_;
    bool sawFailure_ = false;
};

} // namespace kestran::cli
