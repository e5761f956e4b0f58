// The operator log after a long soak: lines appended to the PER page's memo through its log
// sink with 10 k, 100 k and 1 M lines already present, the window shown offscreen and
// repainted after every batch. Also the memory the store holds per line.

#include "BenchWindow.h"

#include "app/widgets/LogView.h"
#include "platform/Clock.h"
#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string_view>

using namespace kestran::app;

namespace kestran::bench {

namespace {

// The lines of one PER meter cycle and a carrier click, in turn.
constexpr std::array<std::string_view, 8> kLines = {
    "************************************************",
    "@ the number of received packets:981",
    "@ PER:0.019",
    "                             Set Parameter                  ",
    "VK58 EVK: Swire OK",
    "@ Send Carrier Command ",
    "@ Send Start Carrier Command",
    "************************************************",
};
constexpr int kBatch = 1000;
constexpr int kBatches = 20;

void AppendLines(log::LogSink &sink, int64_t count) {
    for (int64_t n = 0; n < count; ++n)
        sink.Append(kLines[static_cast<size_t>(n) % kLines.size()]);
}

int64_t LineCount(const LogView &memo) {
    return memo.LineCount();
}

void BM_LogAppend(benchmark::State &state) {
    const int64_t present = state.range(0);
    platform::ManualClock clock;
    BenchWindow window(clock, SampleBaseFolder());
    window.form.show();
    window.form.PageControl1->setCurrentWidget(window.form.PER);
    QCoreApplication::processEvents();
    log::LogSink &sink = window.form.Memo3Log();

    AppendLines(sink, present);
    QCoreApplication::processEvents();
    const double bytesPerLine =
        static_cast<double>(window.form.Memo3->Lines().Footprint()) / static_cast<double>(present);

    for (auto _ : state) {
        AppendLines(sink, kBatch);
        QCoreApplication::processEvents();
    }
    const int64_t expected = present + kBatch * state.iterations();
    if (LineCount(*window.form.Memo3) != expected)
        state.SkipWithError("lines were lost");
    state.counters["lines"] = kBatch;
    state.counters["bytes_per_line"] = bytesPerLine;
    state.SetItemsProcessed(kBatch * state.iterations());
}
BENCHMARK(BM_LogAppend)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Iterations(kBatches)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kestran::bench
