#pragma once
// A clock whose waits an operator can cut short: once `stopped` says so, the next sleep or
// tick throws StopRequested, so a command ends at its next wait or poll, before its next
// step reaches the bench.

#include "platform/Clock.h"

#include <functional>
#include <stdexcept>

namespace kestran::platform {

class StopRequested : public std::runtime_error {
public:
    StopRequested() : std::runtime_error("stopped by the operator") {}
};

class StoppableClock final : public Clock {
public:
    StoppableClock(Clock &inner, std::function<bool()> stopped)
        : inner_(inner), stopped_(std::move(stopped)) {}

    void Sleep(uint32_t milliseconds) override {
        ThrowIfStopped();
        inner_.Sleep(milliseconds);
    }
    uint32_t Tick() override {
        ThrowIfStopped();
        return inner_.Tick();
    }

private:
    void ThrowIfStopped() const {
        if (stopped_())
            throw StopRequested();
    }

    Clock &inner_;
    std::function<bool()> stopped_;
};

} // namespace kestran::platform
