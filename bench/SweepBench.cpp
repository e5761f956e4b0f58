// A PER sweep on the simulated bench in simulated time: 40 channels (2402 to 2480 MHz, every
// 2 MHz) of 100 cycles each through the campaign core, on the station's simulated backend (its
// loss and call cost) with the radio shape on. The log goes nowhere and the bench's record of
// calls is dropped after each cycle, as the runner does; the figure is cycles per CPU second.

#include "campaign/Arguments.h"
#include "campaign/PerCampaign.h"
#include "station/Station.h"

#include <benchmark/benchmark.h>

namespace kestran::bench {

namespace {

class NoLog final : public log::LogSink {
public:
    void Append(std::string_view) override {}
};

constexpr uint32_t kCyclesPerChannel = 100;

void BM_PerSweep(benchmark::State &state) {
    station::Station station(
        station::Backend::Simulated(std::make_unique<platform::ManualClock>(), 1));
    station.StartUp(std::filesystem::path(KESTRAN_SOURCE_DIR) / "config");
    sim::SimulatedBench &simulated = *station.Adapter().Simulated();
    simulated.SetRadioShape(sim::RadioShape{});
    const campaign::PerPlan plan{
        campaign::SweepPoints(campaign::ParseChannels("2402:2480:2"), {}, {}), kCyclesPerChannel};
    NoLog log;
    campaign::TimerPacer pacer(station.Adapter().ManualClock(), nullptr, {});
    campaign::SystemWallClock wall;
    const campaign::PerProgress progress{
        .cycleDone = [&](const per::PerSetting &,
                         const campaign::CycleRow &) { simulated.Journal().Clear(); },
        .pointDone = {}};
    uint64_t cycles = 0;
    for (auto _ : state) {
        const campaign::PerCampaignResult result = campaign::RunPerCampaign(
            {station.Context(log), pacer, wall, '.'}, station.Per(), plan, progress);
        for (const campaign::PerPointResult &point : result.points)
            cycles += point.summary.cycles;
        if (!result.outcome.Ok()) {
            state.SkipWithError("the sweep did not run to its end");
            break;
        }
    }
    state.counters["cycles"] =
        benchmark::Counter(static_cast<double>(cycles), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PerSweep)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kestran::bench
