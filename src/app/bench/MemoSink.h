#pragma once
// A page log window as a LogSink: each line is appended at the end of the memo.

#include "log/LogSink.h"

namespace kestran::app {

class LogView;

class MemoSink final : public kestran::log::LogSink {
public:
    explicit MemoSink(LogView &memo) : memo_(memo) {}
    void Append(std::string_view line) override;

private:
    LogView &memo_;
};

} // namespace kestran::app
