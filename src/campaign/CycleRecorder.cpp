/*
 * Settled and WithoutCount pass a partial row to Add, which numbers and stamps it, feeds the tally
 * that Summary reads and stores it.
 */
#include "campaign/CycleRecorder.h"

#include "per/PerRun.h"

namespace kestran::campaign {

CycleRecorder::CycleRecorder(WallClock &wall, platform::Clock &bench, uint64_t elapsedAtBeginMs,
                             bool keepRows)
    : wall_(wall), sinceBegin_(bench), elapsedAtBegin_(elapsedAtBeginMs), keepRows_(keepRows) {}

const CycleRow &CycleRecorder::Settled(int32_t received) {
    return Add({.received = received, .per = per::PacketErrorRate(received)});
}

const CycleRow &CycleRecorder::WithoutCount() {
    return Add({});
}

const CycleRow &CycleRecorder::Add(CycleRow row) {
    // Read once, so that the row's elapsed time and the summary's duration end at the same moment.
    lastEndedAt_ = sinceBegin_.Milliseconds();
    row.cycle = ++cycles_;
    row.time = wall_.Now();
    row.elapsedMs = elapsedAtBegin_ + lastEndedAt_;
    tally_.Add(row);
    if (!keepRows_)
        return last_ = row;
    // The reference returned holds only until the next row is added.
    rows_.push_back(row);
    return rows_.back();
}

PerSummary CycleRecorder::Summary() const {
    return tally_.Summary(lastEndedAt_);
}

uint64_t CycleRecorder::ElapsedMs() {
    return elapsedAtBegin_ + sinceBegin_.Milliseconds();
}

} // namespace kestran::campaign
