// The headless runner's PER soak on the simulated bench: `kestran-cli per --cycles 10000`,
// the real program with its output to /dev/null, timed by the CPU time it used, so that
// other work on the machine does not count against it; and the peak memory of a long run,
// which must not grow with its length.

#include "CliProcess.h"

#include <benchmark/benchmark.h>

#include <optional>
#include <string>

namespace kestran::bench {

namespace {

constexpr int kCycles = 10000;

void BM_CliPer(benchmark::State &state) {
    const int cycles = state.range(0);
    for (auto _ : state) {
        const std::optional<CliUse> run = MeasureCli({"per", "--cycles", std::to_string(cycles)});
        if (!run) {
            state.SkipWithError("kestran-cli per failed");
            break;
        }
        state.SetIterationTime(run->cpuSeconds);
        state.counters["peak_mb"] = run->peakMegabytes;
    }
    state.counters["cycles"] = cycles;
}
BENCHMARK(BM_CliPer)->Arg(kCycles)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
// A long soak against one ten times shorter: the peak memory of each.
BENCHMARK(BM_CliPer)
    ->Name("BM_CliPerMemory")
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace

} // namespace kestran::bench
