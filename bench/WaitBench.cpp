// Wall time against the mandated waits: a "Carrier" click and an ID burn on the real clock.
// The waits are what the command asks the clock to sleep, so the ratio shows our overhead.

#include "BenchWindow.h"

#include "platform/Clock.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace kestran::bench {

namespace {

// The real clock, adding up the sleeps asked of it.
class CountingClock final : public platform::Clock {
public:
    void Sleep(uint32_t milliseconds) override {
        slept_ += milliseconds;
        real_.Sleep(milliseconds);
    }
    uint32_t Tick() override { return real_.Tick(); }
    uint64_t Slept() const { return slept_; }

private:
    platform::RealClock real_;
    uint64_t slept_ = 0;
};

void BM_WallClick(benchmark::State &state, void (TForm1::*handler)()) {
    CountingClock clock;
    BenchWindow window(clock, SampleBaseFolder());
    const auto click = [&] {
        (window.form.*handler)();
        window.form.WaitForBench();
    };
    click(); // a first click leaves the DUT as every later one finds it
    const uint64_t before = clock.Slept();
    for (auto _ : state)
        click();
    // Seconds of mandated wait per click; the script divides the wall time by it.
    state.counters["wait_s"] = static_cast<double>(clock.Slept() - before) / 1000.0 /
                               static_cast<double>(state.iterations());
}

BENCHMARK_CAPTURE(BM_WallClick, Carrier, &TForm1::BitBtn1Click)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(100);
BENCHMARK_CAPTURE(BM_WallClick, IdBurning, &TForm1::Button7Click)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace

} // namespace kestran::bench
