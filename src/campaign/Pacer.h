#pragma once
// How a campaign lets time pass between the steps the window's timers would space out: a
// period of Timer1 or Timer2, or the wait before an RX count is read.

#include "platform/Clock.h"

#include <cstdint>
#include <functional>

namespace kestran::campaign {

class Pacer {
public:
    virtual ~Pacer() = default;
    // Lets `milliseconds` pass on the bench clock. False when the operator interrupted
    // meanwhile: the campaign ends there.
    virtual bool Wait(uint32_t milliseconds) = 0;
};

// Simulated time moves on at once; with a wall clock to pace by, each period is also slept
// through on it in short slices, so that an interrupt is seen within a slice.
class TimerPacer final : public Pacer {
public:
    static constexpr uint32_t kSliceMs = 20;

    // `simulated`: the bench's manual clock, moved on by each period; nullptr when the bench
    // runs on the wall clock. `wall`: the clock slept on while a period passes; nullptr to run
    // simulated time as fast as it goes. `interrupted` may be empty.
    TimerPacer(platform::ManualClock *simulated, platform::Clock *wall,
               std::function<bool()> interrupted);

    bool Wait(uint32_t milliseconds) override;

private:
    bool Interrupted() const { return interrupted_ && interrupted_(); }

    platform::ManualClock *simulated_;
    platform::Clock *wall_;
    std::function<bool()> interrupted_;
};

} // namespace kestran::campaign
