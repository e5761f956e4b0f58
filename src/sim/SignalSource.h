#pragma once
// A signal generator for the Swire DUT's RX test, so that the RF page's RX count rises on the
// simulated bench. It sends packets at a steady rate on whatever channel and RF mode the DUT
// listens on (it follows the DUT, as a generator retuned with it would), at a level given as
// a step of the power list. With a radio shape its packets are lost, and the DUT reports the
// RSSI, as the shape says for the DUT's channel at that level; without one none is lost and
// the DUT reports its own RSSI.

#include "sim/Firmware.h"
#include "sim/RadioShape.h"

#include <cstdint>
#include <optional>

namespace kestran::sim {

struct SignalSourceSettings {
    uint32_t packetsPerSecond = 1000;
    uint8_t powerStep = 0; // the level, as an index of the power list
    uint32_t seed = 0;     // which packets are lost
};

class SignalSource {
public:
    // Nothing: the source is off. Packets count from `now` on, also for an RX test that had
    // begun.
    void Set(const std::optional<SignalSourceSettings> &settings, uint32_t now);
    // Hands over to `dut` the packets sent since it started listening that it has not had
    // yet, and sets the RSSI it hears. Call before every look at the DUT.
    void Deliver(Firmware &dut, const std::optional<RadioShape> &shape, uint32_t now);

private:
    std::optional<SignalSourceSettings> settings_;
    uint32_t setAt_ = 0;
    std::optional<uint32_t> rxTest_; // the DUT's RX test the figures below belong to
    uint32_t from_ = 0;              // when its packets began to arrive
    uint64_t handedOver_ = 0;        // how many of them it has had
};

} // namespace kestran::sim
