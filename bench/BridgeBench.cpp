// The adapter bridge: what one adapter call costs over the pipe to kestran-bridge --simulated
// (median and 99th percentile of single round trips), and a "Carrier" click through it on
// the real clock against the click's mandated waits.

#include "BenchWindow.h"
#include "WallClicks.h"

#include "bridge/client/BridgeAdapterLibrary.h"
#include "profiles/ProfileFolder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

using namespace kestran::app;

namespace kestran::bench {

namespace {

using bridge::BridgeAdapterLibrary;

// A bridge serving the simulated bench on the wall clock, its boards of the chip the window
// selects at start-up (the first of the sample profiles).
std::unique_ptr<BridgeAdapterLibrary> StartBridge() {
    profiles::ProfileTable table;
    profiles::ScanProfileFolder(std::filesystem::path(KESTRAN_SOURCE_DIR) / "config", table);
    const std::string family = std::to_string(table.front().swire_laddr);
    return BridgeAdapterLibrary::Start(
        {KESTRAN_BRIDGE_PATH, {"--simulated", "--chip-family", family}, std::nullopt, {}});
}

double Percentile(std::vector<double> &sorted, double share) {
    const auto at = static_cast<size_t>(share * static_cast<double>(sorted.size() - 1));
    return sorted[at];
}

// One polling read of the start slot per iteration, each timed on its own.
void BM_BridgeRoundTrip(benchmark::State &state) {
    const std::unique_ptr<BridgeAdapterLibrary> bridge = StartBridge();
    const link::Handle handle = bridge->OpenAdapter(link::kAdapterIndex);
    if (handle == 0) {
        state.SkipWithError(bridge->Status().text.c_str());
        return;
    }
    std::vector<double> microseconds;
    microseconds.reserve(static_cast<size_t>(state.max_iterations));
    for (auto _ : state) {
        uint8_t busy = 0x80;
        const auto start = std::chrono::steady_clock::now();
        bridge->ReadMemory(handle, 0x8006, 1, &busy);
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(busy);
        microseconds.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    if (!bridge->Status().connected) {
        state.SkipWithError(bridge->Status().text.c_str());
        return;
    }
    std::sort(microseconds.begin(), microseconds.end());
    state.counters["median_us"] = Percentile(microseconds, 0.5);
    state.counters["p99_us"] = Percentile(microseconds, 0.99);
}

// As BM_WallClick in WaitBench.cpp, with the window's commands going through the bridge.
void BM_BridgeWallClick(benchmark::State &state, void (TForm1::*handler)()) {
    CountingClock clock;
    const std::unique_ptr<BridgeAdapterLibrary> bridge = StartBridge();
    station::Station station(
        station::Backend::Borrow(*bridge, clock, nullptr, bridge->Status().text));
    TForm1 form(FormOptions{station, SampleBaseFolder(), [](const QString &) {}});
    ClickOnTheWallClock(state, clock, form, handler);
    if (!bridge->Status().connected)
        state.SkipWithError(bridge->Status().text.c_str());
}

BENCHMARK(BM_BridgeRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(20000);
BENCHMARK_CAPTURE(BM_BridgeWallClick, Carrier, &TForm1::BitBtn1Click)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(100);

} // namespace

} // namespace kestran::bench
