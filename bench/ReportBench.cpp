// The report's figures: how long `kestran-cli report` takes over 100 000 plan runs of 10 000
// boards, from the station's SQLite file and from a local PostgreSQL server, and the file's
// size.

#include "CliProcess.h"
#include "results/PgCluster.h"

#include "results/server/ServerSync.h"
#include "results/store/RunStore.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace kestran::bench {

namespace {

constexpr int kPlanRuns = 100000; // ten a board
// The process id in the name keeps two benchmark programs running at once out of each other's
// files.
const std::filesystem::path kFolder =
    std::filesystem::temp_directory_path() / ("kestran-report-bench-" + std::to_string(getpid()));

// Plan run i of board i / 10 at one of four stations, a PER step's run in each: one in ten
// fails, one in seventeen is marginal; a lot a thousand plan runs.
// The plan's own run and its PER step's: the uuid's kind digit, step, attempt, limits.
struct RunOfAPlan {
    // Each field is pasted into the INSERT as raw SQL, so text needs its own single quotes and an
    // absent value is the bare word NULL.
    std::string kind, step, attempt, limits;
};
// Kind 4 gives the plan's own row the very uuid that both rows carry in plan_run; kind 9 keeps the
// step's uuid distinct for the same i. The NULL step also keeps the plan's row out of per_points.
const RunOfAPlan kRunsOfAPlan[] = {
    {"4", "NULL", "NULL", "NULL"},
    {"9", "'per-mid'", "1", "'PER at most 0.05, marginal above 0.03'"},
};

// The first matching branch wins: i = 34 is marginal, but i = 153, a multiple of 17 that ends in
// 3, is a fail. Both databases accept this text, so run i gets the same verdict in each.
std::string Verdict() {
    return "CASE WHEN i % 10 = 3 THEN 'fail' WHEN i % 17 = 0 THEN 'marginal' ELSE 'pass' END";
}

std::filesystem::path SqliteFilled() {
    std::filesystem::create_directories(kFolder);
    const std::filesystem::path path = kFolder / "report.sqlite";
    // A file left by an earlier call would add its rows to the count, so the store starts from
    // none.
    std::filesystem::remove(path);
    results::RunStore store(path);
    results::SqliteDatabase &db = store.Database();
    // One transaction around the bulk inserts spares SQLite a commit for each statement.
    db.Execute("BEGIN");
    const std::string numbers = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                "WHERE i < " +
                                std::to_string(kPlanRuns) + ") ";
    // Integer division groups the rows: i = 25 falls to board KR-00002 and lot L-0. As i starts at
    // 1, KR-00000 gets nine plan runs and i = 100000 is alone on KR-10000.
    for (const auto &[kind, step, attempt, limits] : kRunsOfAPlan) {
        db.Execute(numbers +
                   "INSERT INTO runs (uuid, command, kind, started, ended, version, station, "
                   "operator, adapter, simulated, profile, boards, outcome, why, failure, "
                   "exit_status, host, pid, serial, plan, plan_file, plan_sha256, plan_run, step, "
                   "attempt, limits, step_verdict, lot) SELECT printf('%08x-0000-4000-" +
                   kind +
                   "000-%012x', i, i), 'plan', 'plan', strftime('%Y-%m-%dT%H:%M:%fZ', "
                   "1700000000 + i * 10, 'unixepoch'), strftime('%Y-%m-%dT%H:%M:%fZ', "
                   "1700000000 + i * 10 + 9, 'unixepoch'), '2.1.0', 'bench-' || (i % 4), 'ann', "
                   "'simulated bench', 1, 'kr2401.ini', 'tx,rx', 'passed', '', 'ok', 0, "
                   "'bench-host', 1, printf('KR-%05d', i / 10), 'final', 'final.plan', '00', "
                   "printf('%08x-0000-4000-4000-%012x', i, i), " +
                   step + ", " + attempt + ", " + limits + ", " + Verdict() +
                   ", 'L-' || (i / 1000) FROM n");
    }
    // Step rows only. An id with remainder 41 gets 959 packets received of 1000 and a PER of
    // 0.041.
    db.Execute("INSERT INTO per_points (run_id, point, channel_mhz, cycles, packets_sent, "
               "packets_received, per) SELECT id, 0, 2440, 1, 1000, 1000 - (id % 60), "
               "(id % 60) / 1000.0 FROM runs WHERE step IS NOT NULL");
    db.Execute("COMMIT");
    return path;
}

void ServerFilled(results::PgCluster &server) {
    // Dropping the schema first lets PrepareServer build it afresh, with no rows from before.
    server.Query("DROP SCHEMA IF EXISTS kestran CASCADE");
    {
        const results::ServerTarget target = results::ReadServerTarget(server.ConnInfo());
        results::PgConnection connection(target);
        results::PrepareServer(connection);
    }
    // Mirrors the SQLite rows in PostgreSQL's functions. Unlike printf, lpad cuts longer text, so
    // board numbers past five digits, from i = 1000000, would collide here.
    for (const auto &[kind, step, attempt, limits] : kRunsOfAPlan) {
        server.Query(
            "INSERT INTO kestran.runs (uuid, station, station_run, command, kind, started, ended, "
            "version, operator, adapter, simulated, profile, boards, outcome, why, failure, "
            "exit_status, serial, plan, plan_file, plan_sha256, plan_run, step, attempt, limits, "
            "step_verdict, lot) SELECT (lpad(to_hex(i), 8, '0') || '-0000-4000-" +
            kind +
            "000-' || lpad(to_hex(i), 12, '0'))::uuid, 'bench-' || (i % 4), i, 'plan', 'plan', "
            "to_timestamp(1700000000 + i * 10), to_timestamp(1700000000 + i * 10 + 9), '2.1.0', "
            "'ann', 'simulated bench', true, 'kr2401.ini', 'tx,rx', 'passed', '', 'ok', 0, "
            "'KR-' || lpad((i / 10)::text, 5, '0'), 'final', 'final.plan', '00', "
            "lpad(to_hex(i), 8, '0') || '-0000-4000-4000-' || lpad(to_hex(i), 12, '0'), " +
            step + ", " + attempt + ", " + limits + ", " + Verdict() +
            ", 'L-' || (i / 1000) FROM generate_series(1, " + std::to_string(kPlanRuns) + ") AS i");
    }
    server.Query("INSERT INTO kestran.per_points (run_id, point, channel_mhz, cycles, "
                 "packets_sent, packets_received, per) SELECT id, 0, 2440, 1, 1000, "
                 "1000 - (id % 60), (id % 60) / 1000.0 FROM kestran.runs WHERE step IS NOT NULL");
    // Refreshes the planner's statistics after the bulk load, so that query plans don't depend on
    // when autovacuum runs.
    server.Query("ANALYZE");
}

// `args`: the global options, then the report's.
void Report(benchmark::State &state, std::vector<std::string> args,
            const std::vector<std::string> &options = {}) {
    const std::filesystem::path html = kFolder / "report.html";
    args.emplace_back("report");
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {"--html", html.string()});
    for (auto _ : state) {
        // RunCli takes its arguments by value and puts the program's path into its own copy, so
        // args stays the same for each iteration.
        const double seconds = RunCli(args);
        if (seconds < 0) {
            state.SkipWithError("kestran-cli report failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(html));
}

void BM_ReportFromSqlite(benchmark::State &state) {
    // The database is filled before Report starts its loop, and only the seconds handed to
    // SetIterationTime count.
    Report(state, {"--results", SqliteFilled().string()});
}
BENCHMARK(BM_ReportFromSqlite)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ReportFromServer(benchmark::State &state) {
    results::PgCluster server;
    ServerFilled(server);
    // ServerFilled leaves the folder alone, yet the HTML report is written there.
    std::filesystem::create_directories(kFolder);
    Report(state,
           {"--results", (kFolder / "none.sqlite").string(), "--results-server", server.ConnInfo()},
           {"--from-server"});
}
BENCHMARK(BM_ReportFromServer)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kestran::bench
