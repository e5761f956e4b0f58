#pragma once
// Turns a PER run's complete cycles into cycle rows, stamped with the wall clock and the
// bench clock, and adds them up. The campaign's loop records through it, and so can the
// window's timers. The rows themselves are kept only when asked for, so that a run of any
// length holds its figures and not its history.

#include "campaign/PerSummary.h"
#include "campaign/WallClock.h"
#include "platform/Clock.h"

#include <cstdint>
#include <vector>

namespace kestran::campaign {

class CycleRecorder {
public:
    // Begins now on `bench`'s clock. Rows count their elapsed time from `elapsedAtBeginMs`
    // before now (the campaign's beginning for every point of a sweep), from now by default.
    CycleRecorder(WallClock &wall, platform::Clock &bench, uint64_t elapsedAtBeginMs = 0,
                  bool keepRows = true);

    // The cycle whose count settled now at `received`: call it after a meter tick that
    // found the count settled (per::PerRun::LastTickSettled), with its LastRxCount.
    const CycleRow &Settled(int32_t received);
    // The cycle that ended now without a count (per::PerRun::LastTickWithoutCount).
    const CycleRow &WithoutCount();

    // The rows so far, when kept.
    const std::vector<CycleRow> &Rows() const { return rows_; }
    // The figures of the cycles so far, the duration up to the last one's end.
    PerSummary Summary() const;
    // Bench clock time from the campaign's beginning to now.
    uint64_t ElapsedMs();

private:
    const CycleRow &Add(CycleRow row);

    WallClock &wall_;
    platform::ElapsedTime sinceBegin_;
    uint64_t elapsedAtBegin_;
    uint64_t lastEndedAt_ = 0; // since the beginning
    uint32_t cycles_ = 0;
    bool keepRows_;
    CycleTally tally_;
    CycleRow last_;
    std::vector<CycleRow> rows_;
};

} // namespace kestran::campaign
