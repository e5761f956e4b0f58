/*
 * Fits out a SimulatedBench with packet loss, a radio path and a signal source, one seed driving
 * both the PER losses and the source.
 */
#include "sim/StandardBench.h"

namespace kestran::sim {

void SetSimulatedShape(SimulatedBench &bench, bool on, uint32_t seed) {
    bench.SetRadioShape(on ? std::optional(RadioShape{}) : std::nullopt);
    // Off passes nullopt, which removes a shape or source set earlier.
    bench.SetSignalSource(on ? std::optional(SignalSourceSettings{.seed = seed}) : std::nullopt);
}

std::unique_ptr<SimulatedBench> MakeStandardBench(platform::Clock &clock, uint32_t perSeed) {
    auto bench = std::make_unique<SimulatedBench>(clock);
    if (dynamic_cast<platform::ManualClock *>(&clock) != nullptr)
        bench->SetCallCost(1);
    bench->SetPerLossRate(kSimulatedPerLoss);
    bench->SetPerSeed(perSeed);
    SetSimulatedShape(*bench, true, perSeed);
    return bench;
}

} // namespace kestran::sim
