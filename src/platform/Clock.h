#pragma once
// Time as the commands see it: a blocking sleep and a wrapping millisecond tick.
// Commands take a Clock so that tests can run a 3000 ms timeout in microseconds.

#include <cstdint>

namespace kestran::platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Blocks for at least `milliseconds`.
    virtual void Sleep(uint32_t milliseconds) = 0;
    // Milliseconds since an arbitrary origin; wraps at 2^32 like the Windows tick.
    virtual uint32_t Tick() = 0;
};

// The wall clock of the machine (steady, not calendar time).
class RealClock final : public Clock {
public:
    void Sleep(uint32_t milliseconds) override;
    uint32_t Tick() override;
};

// Milliseconds on a clock since this was made, in 64 bits: the tick wraps every 49.7 days,
// so each look adds what passed since the look before. Looks must come less than a wrap
// apart.
class ElapsedTime {
public:
    explicit ElapsedTime(Clock &clock) : clock_(&clock), last_(clock.Tick()) {}
    uint64_t Milliseconds() {
        const uint32_t now = clock_->Tick();
        elapsed_ += now - last_;
        last_ = now;
        return elapsed_;
    }

private:
    Clock *clock_;
    uint32_t last_;
    uint64_t elapsed_ = 0;
};

// A clock that moves only when told to; sleeping advances it at once.
class ManualClock final : public Clock {
public:
    explicit ManualClock(uint32_t start = 0) : now_(start) {}
    void Sleep(uint32_t milliseconds) override { now_ += milliseconds; }
    uint32_t Tick() override { return now_; }
    void Advance(uint32_t milliseconds) { now_ += milliseconds; }

private:
    uint32_t now_;
};

} // namespace kestran::platform
