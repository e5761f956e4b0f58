#include "campaign/CycleRecorder.h"

#include "per/PerRun.h"

namespace kestran::campaign {

CycleRecorder::CycleRecorder(WallClock &wall, platform::Clock &bench,
                             std::optional<uint32_t> originTick)
    : wall_(wall), bench_(bench), beganAt_(bench.Tick()) {
    origin_ = originTick.value_or(beganAt_);
    lastSettledAt_ = beganAt_;
}

const CycleRow &CycleRecorder::Settled(int32_t received) {
    lastSettledAt_ = bench_.Tick();
    rows_.push_back({.cycle = static_cast<uint32_t>(rows_.size() + 1),
                     .time = wall_.Now(),
                     .elapsedMs = lastSettledAt_ - origin_,
                     .received = received,
                     .per = per::PacketErrorRate(received)});
    return rows_.back();
}

PerSummary CycleRecorder::Summary() const {
    return Summarize(rows_, lastSettledAt_ - beganAt_);
}

} // namespace kestran::campaign
