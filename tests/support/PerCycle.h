#pragma once
// One PER cycle as the window's timers drive it, on a manual clock: Timer1's period and the
// cycle start, then Timer2's period and a meter tick until the count settles.

#include "link/Bench.h"
#include "per/PerRun.h"
#include "platform/Clock.h"
#include "protocol/CommandBlock.h"

#include <cstdint>
#include <vector>

namespace kestran::testsupport {

struct PerCycle {
    std::vector<int32_t> counts; // what each meter tick read
    per::TimerStates timers;     // as the last handler left them: Timer1 alone once settled
};

// Stops after `maxTicks` meter ticks, so that a count that never settles ends the test.
inline PerCycle RunPerCycle(per::PerRun &run, platform::ManualClock &clock,
                            const link::CommandContext &context, size_t maxTicks = 20) {
    PerCycle cycle;
    clock.Advance(protocol::kCycleStartPeriodMs);
    cycle.timers = run.CycleStart(context);
    while (cycle.timers.timer2 && cycle.counts.size() < maxTicks) {
        clock.Advance(protocol::kMeterPeriodMs);
        cycle.timers = run.MeterTick(context, '.');
        cycle.counts.push_back(run.LastRxCount());
    }
    return cycle;
}

} // namespace kestran::testsupport
