#pragma once
// The RF page's RX group across channels: for each channel, Set_Channel, RxTest, a wait while
// packets arrive, then Read_Rx_Cnt and ReadRssi, with the page's own log lines.

#include "campaign/Rig.h"
#include "link/Outcome.h"
#include "rf/PaSelection.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kestran::campaign {

struct RxSweepPlan {
    std::vector<int32_t> channels; // MHz, as ParseChannels gives them
    rf::PaSelection pa;            // the RF page's PA controls, for RxTest
    // Bench clock time from the RX test's start to the readings: the count is of the packets
    // that arrived meanwhile.
    uint32_t listenMs = 1000;
};

struct RxPoint {
    int32_t channelMhz = 0;
    WallTime time{};                // when it was read
    uint64_t elapsedMs = 0;         // bench clock from the sweep's beginning to the readings
    link::Outcome outcome{};        // the first failure of its steps
    std::optional<int32_t> rxCount; // none when not read
    std::optional<int32_t> rssiDbm; // none when not read
};

struct RxSweepResult {
    CampaignInfo info;
    uint32_t listenMs = 0; // as planned
    // Ok when every channel was read. Otherwise the failure of the last point's step (the
    // sweep stops at a failed step: with the link down or the PA misconfigured every further
    // channel would fail alike), or Interrupted.
    link::Outcome outcome;
    // One per channel read, or failed; a point cut short by an interrupt is left out.
    std::vector<RxPoint> points;
};

RxSweepResult RunRxSweep(const Rig &rig, const RxSweepPlan &plan,
                         const std::function<void(const RxPoint &)> &pointDone = {});

} // namespace kestran::campaign
