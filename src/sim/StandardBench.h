#pragma once
// The simulated bench as every program starts it: the window, kestran-cli and the bridge give
// their operators the same boards, the same little PER loss and the same radio path.

#include "platform/Clock.h"
#include "sim/SimulatedBench.h"

#include <cstdint>
#include <memory>

namespace kestran::sim {

// A little loss, so that a PER run on the simulated bench shows figures worth reading.
inline constexpr double kSimulatedPerLoss = 0.02;

// The radio path as a sweep should see it: loss and RSSI that vary with channel and power
// (RadioShape's defaults), and a signal generator feeding the DUT's RX test so that its count
// and RSSI follow the channel. Off: every channel and power alike, the DUT's RX count flat.
void SetSimulatedShape(SimulatedBench &bench, bool on, uint32_t seed = 0);

// A bench on `clock` with the default PER loss and the radio shape. On a manual clock every
// call costs 1 ms, so that a command polling the start slot moves time on.
std::unique_ptr<SimulatedBench> MakeStandardBench(platform::Clock &clock, uint32_t perSeed);

} // namespace kestran::sim
