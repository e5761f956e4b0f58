// Start-up: the profile scan of a full folder, and the window built and shown on it.

#include "BenchWindow.h"
#include "FullProfiles.h"

#include "platform/Clock.h"
#include "profiles/ProfileFolder.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace kestran::app;

namespace kestran::bench {

namespace {

// A base folder whose config/ holds 20 full-capacity profiles, written once.
const QTemporaryDir &FullBaseFolder() {
    static const std::unique_ptr<QTemporaryDir> base = [] {
        auto dir = std::make_unique<QTemporaryDir>();
        WriteFullProfiles(dir->filePath(QStringLiteral("config")).toStdString(),
                          profiles::kMaxProfiles);
        return dir;
    }();
    return *base;
}

void BM_ProfileScan(benchmark::State &state) {
    const std::filesystem::path folder =
        FullBaseFolder().filePath(QStringLiteral("config")).toStdString();
    auto table = std::make_unique<profiles::ProfileTable>();
    for (auto _ : state) {
        state.PauseTiming();
        *table = profiles::ProfileTable{};
        state.ResumeTiming();
        benchmark::DoNotOptimize(profiles::ScanProfileFolder(folder, *table));
    }
}
BENCHMARK(BM_ProfileScan)->Unit(benchmark::kMillisecond);

// Constructed, shown and painted once, as the operator first sees it.
void BM_WindowShown(benchmark::State &state) {
    platform::ManualClock clock;
    for (auto _ : state) {
        auto window = std::make_unique<BenchWindow>(clock, FullBaseFolder().path());
        window->form.show();
        QCoreApplication::processEvents();
        state.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WindowShown)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kestran::bench
