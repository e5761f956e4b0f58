// Wall time against the mandated waits: a "Carrier" click and an ID burn on the real clock.
// The waits are what the command asks the clock to sleep, so the ratio shows our overhead.

#include "BenchWindow.h"
#include "WallClicks.h"

#include <benchmark/benchmark.h>

#include <cstdint>

using namespace kestran::app;

namespace kestran::bench {

namespace {

void BM_WallClick(benchmark::State &state, void (TForm1::*handler)()) {
    CountingClock clock;
    BenchWindow window(clock, SampleBaseFolder());
    ClickOnTheWallClock(state, clock, window.form, handler);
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
