// The results store's figures: what recording adds to a 100 000-cycle simulated PER soak, how
// long `results list` takes with 100 000 runs stored, and how long 10 000 runs take to reach a
// local PostgreSQL server.

#include "CliProcess.h"
#include "results/PgCluster.h"

#include "app/history/HistoryWindow.h"

#include "results/server/ServerSync.h"
#include "results/store/RunStore.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

using namespace kestran::app;

namespace kestran::bench {

namespace {

const std::filesystem::path kFolder =
    std::filesystem::temp_directory_path() / ("kestran-results-bench-" + std::to_string(getpid()));

// A station's database holding `runs` ended PER runs of three cycles and a log line each,
// written in one transaction.
std::filesystem::path Filled(const std::string &name, int runs) {
    std::filesystem::create_directories(kFolder);
    const std::filesystem::path path = kFolder / name;
    std::filesystem::remove(path);
    results::RunStore store(path);
    results::SqliteDatabase &db = store.Database();
    db.Execute("BEGIN");
    db.Execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(runs) +
        ") INSERT INTO runs (uuid, command, kind, started, ended, version, station, operator, "
        "adapter, simulated, profile, boards, outcome, why, failure, exit_status, host, pid) "
        "SELECT printf('%08x-0000-4000-8000-%012x', i, i), 'per --cycles 3', 'per', "
        "strftime('%Y-%m-%dT%H:%M:%fZ', 1700000000 + i * 10, 'unixepoch'), "
        "strftime('%Y-%m-%dT%H:%M:%fZ', 1700000000 + i * 10 + 9, 'unixepoch'), '2.1.0', "
        "'bench-1', 'ann', 'simulated bench', 1, 'kr2401.ini', 'tx,rx', 'passed', '', 'ok', 0, "
        "'bench-host', 1 FROM n");
    db.Execute("INSERT INTO per_cycles SELECT runs.id, 0, c.value, started, c.value * 3300, 990, "
               "0.01 FROM runs, json_each('[1,2,3]') AS c");
    db.Execute("INSERT INTO per_points SELECT id, 0, NULL, NULL, NULL, NULL, NULL, ended, 9900, "
               "3, 3000, 2970, 0.01, 0.01, 0.01, 0.01, 9900 FROM runs");
    db.Execute("INSERT INTO log_text SELECT id, 1, replace('@ RX count and PER of the cycle/', "
               "'/', char(10)) FROM runs");
    db.Execute("COMMIT");
    return path;
}

// Wall time of the soak without a record (0), with one (1), and without one but beside a
// second thread of the process's own, idle (2) or busy (3): what such a thread costs by itself.
void BM_RecordedSoak(benchmark::State &state) {
    std::filesystem::create_directories(kFolder);
    const bool recorded = state.range(0) == 1;
    const std::string results = recorded ? (kFolder / "soak.sqlite").string() : "none";
    std::vector<std::string> environment;
    if (state.range(0) >= 2)
        environment = {"LD_PRELOAD=" KESTRAN_SECOND_THREAD_PATH,
                       state.range(0) == 2 ? "KESTRAN_SECOND_THREAD=idle"
                                           : "KESTRAN_SECOND_THREAD=busy"};
    for (auto _ : state) {
        std::filesystem::remove(kFolder / "soak.sqlite");
        const double seconds = RunCli({"--config", KESTRAN_SOURCE_DIR "/config", "--results",
                                       results, "per", "--cycles", "100000"},
                                      0, environment);
        if (seconds < 0) {
            state.SkipWithError("kestran-cli per failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
    if (recorded) {
        // How long the soak took on the bench's clock: 100 000 cycles of the window's timers.
        results::RunStore store(kFolder / "soak.sqlite");
        results::SqliteStatement elapsed =
            store.Database().Prepare("SELECT max(elapsed_ms) FROM per_cycles");
        elapsed.Step();
        state.counters["bench_s"] = static_cast<double>(elapsed.Int(0)) / 1000.0;
    }
}
BENCHMARK(BM_RecordedSoak)
    ->DenseRange(0, 3)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

void BM_ResultsList(benchmark::State &state) {
    const std::filesystem::path path = Filled("list.sqlite", 100000);
    for (auto _ : state) {
        const double seconds = RunCli({"--results", path.string(), "results", "list"});
        if (seconds < 0) {
            state.SkipWithError("kestran-cli results list failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_ResultsList)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// A 5000-cycle run's chart and summary redrawn in the History window, 100 000 runs stored.
void BM_HistoryRedraw(benchmark::State &state) {
    const std::filesystem::path path = Filled("history.sqlite", 100000);
    {
        results::RunStore store(path);
        results::SqliteDatabase &db = store.Database();
        db.Execute("WITH RECURSIVE c(value) AS (SELECT 4 UNION ALL SELECT value + 1 FROM c "
                   "WHERE value < 5000) INSERT INTO per_cycles SELECT 100000, 0, value, "
                   "'2025-03-01T09:00:00.000Z', value * 3300, 990 - value % 7, "
                   "(10 + value % 7) / 1000.0 FROM c");
    }
    HistoryWindow window(path, {});
    for (auto _ : state) {
        const auto began = std::chrono::steady_clock::now();
        if (!window.ShowRun(100000)) {
            state.SkipWithError("no chart");
            break;
        }
        QCoreApplication::processEvents(); // the chart draws at the event loop's next pass
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
    }
}
BENCHMARK(BM_HistoryRedraw)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_SendToServer(benchmark::State &state) {
    results::PgCluster server;
    for (auto _ : state) {
        state.PauseTiming();
        const std::filesystem::path path = Filled("send.sqlite", 10000);
        results::RunStore store(path);
        server.Query("DROP SCHEMA IF EXISTS kestran CASCADE");
        state.ResumeTiming();
        const auto began = std::chrono::steady_clock::now();
        const results::SyncReport report =
            results::SendRuns(store.Database(), results::ReadServerTarget(server.ConnInfo()));
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
        if (report.sent != 10000) {
            state.SkipWithError(
                ("sent " + std::to_string(report.sent) + ": " + report.failure).c_str());
            break;
        }
    }
    state.counters["runs"] = 10000;
}
BENCHMARK(BM_SendToServer)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kestran::bench
