// The headless runner's PER soak on the simulated bench: `per --cycles 10000`.

#include "cli/RunCli.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

namespace kestran::bench {

namespace {

constexpr int kCycles = 10000;

void BM_CliPer(benchmark::State &state) {
    cli::CliEnvironment environment;
    environment.executableFolder = KESTRAN_SOURCE_DIR;
    for (auto _ : state) {
        std::ostringstream out;
        std::ostringstream err;
        const int status =
            cli::RunCli({"per", "--cycles", std::to_string(kCycles)}, out, err, environment);
        if (status != 0)
            state.SkipWithError(err.str().c_str());
    }
    state.counters["cycles"] = kCycles;
}
BENCHMARK(BM_CliPer)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

} // namespace kestran::bench
