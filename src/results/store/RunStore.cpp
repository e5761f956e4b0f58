/*
 * Writes runs to the SQLite database. Opening a RunStore readies the file and closes runs whose
 * process has gone. After that Commit takes each batch: inside one transaction it adds the run's
 * row through BeginRun if it has no number yet, then hands the rest to Write, so a run's row and
 * its first data arrive together. The row starts out as an interrupted run with no end time, which
 * an ending or CloseAbandonedRuns fills in later.
 */
#include "results/store/RunStore.h"

#include "platform/Host.h"
#include "results/PlanColumns.h"
#include "results/store/Schema.h"

#include <system_error>

#include <unistd.h>

namespace kestran::results {

namespace {

// Fills five parameters from `first` on, in the column order SettingAt reads back. An item that
// was not set leaves both its name and its index null.
void BindSetting(SqliteStatement &statement, int first, const per::PerSetting &setting) {
    statement.Bind(first, setting.channelMhz);
    const auto name = [](const std::optional<per::ListItem> &item) {
        return item ? std::optional(item->name) : std::nullopt;
    };
    const auto index = [](const std::optional<per::ListItem> &item) {
        return item ? std::optional<int64_t>(item->index) : std::nullopt;
    };
    statement.Bind(first + 1, name(setting.power)).Bind(first + 2, index(setting.power));
    statement.Bind(first + 3, name(setting.mode)).Bind(first + 4, index(setting.mode));
}

// `which` picks the figure. A summary without figures gives null for each, which LoadPerPoints
// takes as no PER.
std::optional<double> Figure(const campaign::PerSummary &summary,
                             double campaign::PerFigures::*which) {
    return summary.per ? std::optional((*summary.per).*which) : std::nullopt;
}

void OpenFolder(const std::filesystem::path &path) {
    if (!path.has_parent_path())
        return;
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error)
        throw StoreError("'" + path.string() + "'", "cannot create its folder: " + error.message());
}

// Whether this process may write the file and its folder, which holds WAL's files beside it.
bool Writable(const std::filesystem::path &path) {
    // An empty parent path would make access fail, so a bare file name is checked against '.'.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    return access(path.string().c_str(), W_OK) == 0 && access(folder.string().c_str(), W_OK) == 0;
}

} // namespace

// OpenFolder runs inside the initializer, ahead of the open, because SQLite can create a missing
// file but not a missing folder.
RunStore::RunStore(const std::filesystem::path &path, int busyTimeoutMs)
    : database_((OpenFolder(path), path), SqliteDatabase::Mode::ReadWrite, busyTimeoutMs) {
    // The schema first: a file that is not a results database is refused before anything is
    // written to it. WAL lets readers and one writer work at once; NORMAL syncs at
    // checkpoints, so a killed process loses nothing committed (only a power cut could lose
    // the last commits).
    try {
        Migrate(database_);
        database_.UseWal();
        database_.Execute("PRAGMA synchronous = NORMAL");
    } catch (const StoreError &error) {
        // SQLite's words for a file it may only read are seldom these.
        if (!Writable(path))
            throw StoreError(database_.Name(), "read-only (" + error.Why() + ")");
        throw;
    }
    // Prepared once the schema is in place, as SQLite refuses a statement on a table that is not
    // there, and kept for Write to use again. seq is counted per run: 1 for the first text, then
    // one above the highest, the order LoadRest reads in.
    insertLog_.emplace(database_.Prepare(
        "INSERT INTO log_text (run_id, seq, text) VALUES (?1, (SELECT coalesce(max(seq), 0) + 1 "
        "FROM log_text WHERE run_id = ?1), ?2)"));
    insertCycle_.emplace(database_.Prepare(
        "INSERT INTO per_cycles (run_id, point, cycle, time, elapsed_ms, received, per) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"));
    CloseAbandonedRuns();
}

// Only this host's runs are looked at, since a process number says nothing about another
// machine's. The numbers are gathered first and the rows updated after, so the table does not
// change under the SELECT that is walking it.
void RunStore::CloseAbandonedRuns() {
    SqliteStatement open =
        database_.Prepare("SELECT id, pid FROM runs WHERE ended IS NULL AND host = ?1");
    open.Bind(1, platform::HostName());
    std::vector<int64_t> abandoned;
    while (open.Step())
        if (!platform::ProcessMayRun(open.Int(1)))
            abandoned.push_back(open.Int(0));
    // Its end: the last thing it recorded. Its outcome stays what it was begun with.
    SqliteStatement close = database_.Prepare(
        "UPDATE runs SET ended = max(started, coalesce((SELECT max(time) FROM per_cycles WHERE "
        "run_id = ?1), ''), coalesce((SELECT max(time) FROM rx_points WHERE run_id = ?1), '')) "
        "WHERE id = ?1 AND ended IS NULL");
    // A run started at 10:00 with its last cycle at 10:04 and no RX points ends at 10:04; one with
    // neither ends at its start. The empty strings are needed because max of several values is
    // null if one of them is, and they sort before any time.
    for (const int64_t run : abandoned)
        close.Bind(1, run).Run();
}

// Stores the run as interrupted, with no end and no exit status, so a process killed later leaves
// a row that already tells what happened.
int64_t RunStore::BeginRun(const RunContext &context) {
    SqliteStatement insert = database_.Prepare(
        std::string("INSERT INTO runs (uuid, command, kind, started, version, station, operator, "
                    "adapter, simulated, profile, profile_sha256, boards, channel_mhz, power, "
                    "power_index, mode, mode_index, cycles_per_point, max_per, listen_ms, "
                    "outcome, why, exit_status, host, pid, ") +
        kPlanColumns +
        ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, "
        "?18, ?19, ?20, 'interrupted', ?21, NULL, ?22, ?23, ?24, ?25, ?26, ?27, ?28, ?29, ?30, "
        "?31, ?32, ?33)");
    insert.Bind(1, context.uuid).Bind(2, context.command).Bind(3, context.kind);
    insert.Bind(4, campaign::IsoTime(context.started)).Bind(5, context.version);
    insert.Bind(6, context.station).Bind(7, context.operatorName).Bind(8, context.adapter);
    insert.Bind(9, int64_t{context.simulated}).Bind(10, context.profile);
    insert.Bind(11, context.profileSha256).Bind(12, context.boards);
    BindSetting(insert, 13, context.perBoards);
    insert.Bind(18, context.cyclesPerPoint).Bind(19, context.maxPer).Bind(20, context.listenMs);
    insert.Bind(21, kEndNotRecorded).Bind(22, platform::HostName()).Bind(23, platform::ProcessId());
    const std::vector<ColumnText> plan = PlanValues(context.plan);
    // The plan's values fill ?24 to ?33, ten places, so a change to the number of plan columns
    // needs the VALUES list changed too.
    for (size_t i = 0; i < plan.size(); ++i)
        insert.Bind(24 + static_cast<int>(i), plan[i]);
    insert.Run();
    // Read before anything else is inserted, as Write's rows would replace it.
    return database_.LastInsertId();
}

bool BuildKeepsRuns() {
    return true;
}

std::unique_ptr<RunSink> OpenRunStore(const std::filesystem::path &path) {
    return std::make_unique<RunStore>(path);
}

// A run number of 0 means not begun yet, and then batch.begin must be set, since it is read
// without a check. The number returned is the one to pass with the run's later batches.
int64_t RunStore::Commit(int64_t run, const Batch &batch) {
    SqliteTransaction transaction(database_);
    if (run == 0)
        run = BeginRun(*batch.begin);
    Write(run, batch);
    transaction.Commit();
    return run;
}

void RunStore::Write(int64_t run, const Batch &batch) {
    if (!batch.logText.empty())
        insertLog_->Bind(1, run).Bind(2, batch.logText).Run();
    for (const auto &[point, row] : batch.cycles) {
        insertCycle_->Bind(1, run).Bind(2, point).Bind(3, row.cycle);
        insertCycle_->Bind(4, campaign::IsoTime(row.time)).Bind(5, row.elapsedMs);
        insertCycle_->Bind(6, row.received).Bind(7, row.per).Run();
    }
    // A row here is what marks the point as ended: LoadPerPoints sums up for itself a point that
    // has cycles but no row.
    for (const auto &[index, point] : batch.perPoints) {
        const campaign::PerSummary &summary = point.summary;
        SqliteStatement insert = database_.Prepare(
            "INSERT INTO per_points (run_id, point, channel_mhz, power, power_index, mode, "
            "mode_index, time, elapsed_ms, cycles, packets_sent, packets_received, per, "
            "per_mean, per_min, per_max, duration_ms) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, "
            "?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17)");
        insert.Bind(1, run).Bind(2, index);
        BindSetting(insert, 3, point.setting);
        insert.Bind(8, campaign::IsoTime(point.time)).Bind(9, point.elapsedMs);
        insert.Bind(10, summary.cycles).Bind(11, static_cast<int64_t>(summary.packetsSent));
        insert.Bind(12, summary.packetsReceived);
        insert.Bind(13, Figure(summary, &campaign::PerFigures::overall));
        insert.Bind(14, Figure(summary, &campaign::PerFigures::mean));
        insert.Bind(15, Figure(summary, &campaign::PerFigures::min));
        insert.Bind(16, Figure(summary, &campaign::PerFigures::max));
        insert.Bind(17, summary.durationMs).Run();
    }
    for (const auto &[index, point] : batch.rxPoints) {
        SqliteStatement insert = database_.Prepare(
            "INSERT INTO rx_points (run_id, point, channel_mhz, time, elapsed_ms, rx_count, "
            "rssi_dbm, outcome) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
        insert.Bind(1, run).Bind(2, index).Bind(3, point.channelMhz);
        insert.Bind(4, campaign::IsoTime(point.time)).Bind(5, point.elapsedMs);
        insert.Bind(6, point.rxCount).Bind(7, point.rssiDbm);
        // Kept as text and looked up by FailureNamed through the same FailureText, so rows already
        // written no longer match a failure that is reworded.
        insert.Bind(8, link::FailureText(point.outcome.Why())).Run();
    }
    if (batch.idBurn) {
        SqliteStatement insert = database_.Prepare(
            "INSERT INTO id_burns (run_id, board, written, read_back) VALUES (?1, ?2, ?3, ?4)");
        insert.Bind(1, run).Bind(2, batch.idBurn->board).Bind(3, batch.idBurn->written);
        insert.Bind(4, batch.idBurn->readBack).Run();
    }
    if (batch.linkCheck) {
        SqliteStatement insert =
            database_.Prepare("INSERT INTO link_checks (run_id, status) VALUES (?1, ?2)");
        insert.Bind(1, run).Bind(2, *batch.linkCheck).Run();
    }
    if (batch.ending) {
        // The update replaces what the row holds by then, even an end set by CloseAbandonedRuns.
        const RunEnding &ending = *batch.ending;
        SqliteStatement update = database_.Prepare(
            "UPDATE runs SET ended = ?2, outcome = ?3, why = ?4, failure = ?5, exit_status = ?6, "
            "verdict = ?7, step_verdict = ?8, limits = coalesce(?9, limits) WHERE id = ?1");
        update.Bind(1, run).Bind(2, campaign::IsoTime(ending.ended));
        update.Bind(3, OutcomeName(ending.outcome)).Bind(4, ending.why);
        update.Bind(5, link::FailureText(ending.failure)).Bind(6, int64_t{ending.exitStatus});
        update.Bind(7, ending.verdict
                           ? std::optional(std::string(campaign::VerdictName(*ending.verdict)))
                           : std::nullopt);
        update.Bind(8, StepVerdictText(ending.stepVerdict));
        // Empty limits are bound as null, and coalesce then keeps the ones already in the row.
        update.Bind(9, ending.limits.empty() ? std::nullopt : std::optional(ending.limits)).Run();
    }
}

} // namespace kestran::results
