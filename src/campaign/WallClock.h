#pragma once
// Calendar time for results: when a campaign began and when each row was taken. A clock of its
// own, apart from the bench's millisecond tick, so that tests stamp rows deterministically.

#include "platform/NumberFormat.h"

#include <chrono>
#include <string>

namespace kestran::campaign {

using WallTime = std::chrono::system_clock::time_point;

class WallClock {
public:
    virtual ~WallClock() = default;
    virtual WallTime Now() = 0;
};

// The machine's calendar clock.
class SystemWallClock final : public WallClock {
public:
    WallTime Now() override { return std::chrono::system_clock::now(); }
};

// A calendar time that moves only when told to, and by `step` at each look.
class ManualWallClock final : public WallClock {
public:
    explicit ManualWallClock(WallTime start, std::chrono::milliseconds step = {})
        : now_(start), step_(step) {}
    WallTime Now() override {
        const WallTime now = now_;
        now_ += step_;
        return now;
    }
    void Advance(std::chrono::milliseconds by) { now_ += by; }

private:
    WallTime now_;
    std::chrono::milliseconds step_;
};

// ISO 8601 in UTC to the millisecond: "2025-03-01T09:05:07.042Z".
std::string IsoTime(WallTime time);

// Milliseconds as seconds with three decimals, exactly: 1805 -> "1.805", 0 -> "0.000".
std::string SecondsText(uint64_t milliseconds, platform::DecimalSeparator decimalSeparator = '.');

} // namespace kestran::campaign
