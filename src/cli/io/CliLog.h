#pragma once
// The page logs of a headless run: each line goes to standard output (and to the --log
// file) as soon as it is written, whole or not at all.

#include "cli/io/Output.h"
#include "log/LogSink.h"

namespace kestran::cli {

class CliLog final : public log::LogSink {
public:
    // `file` may be null.
    CliLog(Output &out, Output *file) : out_(&out), file_(file) {}
    void Append(std::string_view line) override;
    // Where the lines go instead of standard output (standard error, when the CSV takes it).
    void SendTo(Output &out) { out_ = &out; }
    // Where each line goes besides (the run's record); null: nowhere.
    void CopyTo(log::LogSink *copy) { copy_ = copy; }

private:
    Output *out_;
    Output *file_;
    log::LogSink *copy_ = nullptr;
    std::string text_; // the line and its LF, in one buffer kept from line to line
};

} // namespace kestran::cli
