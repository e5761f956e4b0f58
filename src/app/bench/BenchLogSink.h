#pragma once
// A page log as the bench thread writes it: each line is handed to the window's thread and
// appended there to the page's memo, in order, as the command produces it.

#include "log/LogSink.h"

namespace kestran::app {

class BenchThread;

class BenchLogSink final : public kestran::log::LogSink {
public:
    // `memo` is the window's own sink of the page log.
    BenchLogSink(BenchThread &bench, kestran::log::LogSink &memo) : bench_(bench), memo_(memo) {}
    void Append(std::string_view line) override;

private:
    BenchThread &bench_;
    kestran::log::LogSink &memo_;
};

} // namespace kestran::app
