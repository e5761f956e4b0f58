// A 20-step test plan on the simulated bench in simulated time, recorded, as a line runs it:
// `kestran-cli plan FILE --serial SN`, the whole process timed.

#include "CliProcess.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace kestran::bench {

namespace {

const std::filesystem::path kFolder =
    std::filesystem::temp_directory_path() / ("kestran-plan-bench-" + std::to_string(getpid()));

// Twenty steps of every kind a line runs, the PER ones of 10 cycles, and one group.
std::filesystem::path TwentySteps() {
    std::filesystem::create_directories(kFolder);
    std::ofstream(kFolder / "limits.ini") << "[per]\nmax = 0.5\nmarginal = 0.4\n"
                                             "[rssi]\nmin = -90\n[rx-count]\nmin = 100\n";
    std::ofstream plan(kFolder / "twenty.plan");
    plan << "[plan]\nname = twenty steps\nlimits = limits.ini\n"
            "[step link]\nrun = swb-sp\n[step id]\nrun = burn-id tx\n"
            "[group radio]\nattempts = 2\n";
    const char *channels[] = {"2402", "2420", "2440", "2460", "2480"};
    for (const char *mhz : channels)
        plan << "[step per-" << mhz << "]\ngroup = radio\nrun = per --channel " << mhz
             << " --cycles 10\n";
    plan << "[step sweep]\nrun = per-sweep --channels 2402:2480:26 --powers 7dbm,0dbm --cycles 10\n"
            "[step rx]\nrun = rx-sweep --channels 2402:2480:13 --listen-ms 500\n";
    for (const char *mhz : channels)
        plan << "[step channel-" << mhz << "]\nrun = set-channel " << mhz << "\n";
    plan << "[step carrier]\nrun = carrier\nhold-s = 10\n[step data]\nrun = carrier-data\n"
            "hold-s = 10\n[step tx]\nrun = tx prbs9\n[step rssi]\nrun = read-rssi\n"
            "[step rx-count]\nrun = read-rx-count\n[step sleep]\nrun = sleep deep --timer 1\n";
    return kFolder / "twenty.plan";
}

void BM_TwentyStepPlan(benchmark::State &state) {
    const std::string plan = TwentySteps().string();
    const std::string results = (kFolder / "plan.sqlite").string();
    for (auto _ : state) {
        const double seconds = RunCli({"--results", results, "plan", plan, "--serial", "SN-1"});
        if (seconds < 0) {
            state.SkipWithError("kestran-cli plan did not pass");
            break;
        }
        state.SetIterationTime(seconds);
    }
    std::filesystem::remove_all(kFolder);
}
BENCHMARK(BM_TwentyStepPlan)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kestran::bench
