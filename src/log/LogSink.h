#pragma once
// Where a command's log lines go: one of the three page logs, a terminal, or a test.
// Lines are only ever appended, one whole line at a time.

#include <string>
#include <string_view>
#include <vector>

namespace kestran::log {

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Append(std::string_view line) = 0;
};

// Keeps the lines in memory; what tests and the headless runner read back.
class LineLog final : public LogSink {
public:
    void Append(std::string_view line) override { lines_.emplace_back(line); }
    const std::vector<std::string> &Lines() const { return lines_; }
    void Clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
};

} // namespace kestran::log
