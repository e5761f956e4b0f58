#pragma once
// Turns a PER run's settled meter ticks into cycle rows, stamped with the wall clock and the
// bench clock. The campaign's loop records through it, and so can the window's timers.

#include "campaign/PerSummary.h"
#include "campaign/WallClock.h"
#include "platform/Clock.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace kestran::campaign {

class CycleRecorder {
public:
    // Begins now on `bench`'s clock. Rows count their elapsed time from `originTick` (the
    // campaign's beginning for every point of a sweep), from now when it is not given.
    CycleRecorder(WallClock &wall, platform::Clock &bench,
                  std::optional<uint32_t> originTick = std::nullopt);

    // The cycle whose count settled now at `received`: call it after a meter tick that
    // found the count settled (per::PerRun::LastTickSettled), with its LastRxCount.
    const CycleRow &Settled(int32_t received);

    const std::vector<CycleRow> &Rows() const { return rows_; }
    // The figures of the rows so far, the duration up to the last one's tick.
    PerSummary Summary() const;

private:
    WallClock &wall_;
    platform::Clock &bench_;
    uint32_t origin_;
    uint32_t beganAt_;
    uint32_t lastSettledAt_;
    std::vector<CycleRow> rows_;
};

} // namespace kestran::campaign
