#pragma once
// A command's page log that also notes whether the DUT answered the command's link check, so
// that the window knows when a DUT put to sleep answers again.

#include "link/LinkCheck.h"
#include "log/LogSink.h"

namespace kestran::app {

class LinkAnswerWatch final : public kestran::log::LogSink {
public:
    explicit LinkAnswerWatch(kestran::log::LogSink &page) : page_(page) {}
    void Append(std::string_view line) override {
        answered_ = answered_ || line == kestran::link::kSwireOk;
        page_.Append(line);
    }
    bool Answered() const { return answered_; }

private:
    kestran::log::LogSink &page_;
    bool answered_ = false;
};

} // namespace kestran::app
