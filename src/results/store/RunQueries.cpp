/*
 * Reads recorded runs out of the SQLite database and rebuilds the records they were written from.
 * ListRuns makes one light row per matching run in a single query. LoadRun reads the run's own row
 * first, then fills the same StoredRun from the point, cycle, burn, check and log tables.
 * PerResultOf and RxResultOf reshape a loaded run without touching the database. Rows are read by
 * column number, so each SELECT and the numbers that read it must change together.
 */
#include "results/store/RunQueries.h"

#include "platform/Host.h"
#include "results/PlanColumns.h"
#include "results/StoredTime.h"

#include <map>

namespace kestran::results {

namespace {

// A text that is no time gives the default WallTime, so one bad value does not stop a listing.
campaign::WallTime TimeAt(const SqliteStatement &row, int column) {
    return ParseIsoTime(row.Text(column)).value_or(campaign::WallTime{});
}

// A reading that may not have been taken.
std::optional<int32_t> OptionalInt32(const SqliteStatement &row, int column) {
    const std::optional<int64_t> value = row.OptionalInt(column);
    return value ? std::optional(static_cast<int32_t>(*value)) : std::nullopt;
}

// The name alone decides whether there is an item: a null name gives none, and a name stored
// without its index gets -1.
std::optional<per::ListItem> ItemAt(const SqliteStatement &row, int name, int index) {
    if (row.IsNull(name))
        return std::nullopt;
    return per::ListItem{static_cast<int>(row.OptionalInt(index).value_or(-1)), row.Text(name)};
}

// channel_mhz, power, power_index, mode, mode_index from `first` on.
per::PerSetting SettingAt(const SqliteStatement &row, int first) {
    per::PerSetting setting;
    if (const std::optional<int64_t> channel = row.OptionalInt(first))
        setting.channelMhz = static_cast<int32_t>(*channel);
    setting.power = ItemAt(row, first + 1, first + 2);
    setting.mode = ItemAt(row, first + 3, first + 4);
    return setting;
}

// Tries each failure from 0 to Interrupted against its own text, so a value added after
// Interrupted would not be found until the loop's end is moved. A text that matches nothing gives
// None.
link::Failure FailureNamed(const std::string &text) {
    for (int i = 0; i <= static_cast<int>(link::Failure::Interrupted); ++i)
        if (link::FailureText(static_cast<link::Failure>(i)) == text)
            return static_cast<link::Failure>(i);
    return link::Failure::None;
}

std::optional<campaign::Verdict> VerdictNamed(const std::optional<std::string> &text) {
    for (const campaign::Verdict verdict :
         {campaign::Verdict::Pass, campaign::Verdict::Fail, campaign::Verdict::NoFigure})
        if (text && campaign::VerdictName(verdict) == *text)
            return verdict;
    return std::nullopt;
}

// An open run is running while its process may be; otherwise it ended as it was begun.
std::string OutcomeText(const SqliteStatement &row, int outcome, int ended, int host, int pid) {
    // A process number means something only on the machine that gave it, so an open run of another
    // host shows its stored outcome. That is 'interrupted' from BeginRun on, so a killed run lists
    // as interrupted even before it is closed.
    if (row.IsNull(ended) && row.Text(host) == platform::HostName() &&
        platform::ProcessMayRun(row.Int(pid)))
        return "running";
    return row.Text(outcome);
}

// The plan's columns from 30 on, then its step verdict.
std::string RunColumns() {
    // RunAt reads these by position: id is 0, ended 5, channel_mhz 14, outcome 22 and sent 29. A
    // name put in the middle shifts the numbers of all those after it, kPlanColumn among them.
    return std::string(
               "id, uuid, command, kind, started, ended, version, station, operator, adapter, "
               "simulated, profile, profile_sha256, boards, channel_mhz, power, power_index, "
               "mode, mode_index, cycles_per_point, max_per, listen_ms, outcome, why, failure, "
               "exit_status, verdict, host, pid, sent, ") +
           kPlanColumns + ", step_verdict";
}
constexpr int kPlanColumn = 30;
constexpr int kStepVerdictColumn = kPlanColumn + kPlanColumnCount;

std::optional<plan::StepVerdict> StepVerdictAt(const SqliteStatement &row, int column) {
    const std::optional<std::string> text = row.OptionalText(column);
    return text ? plan::VerdictNamed(*text) : std::nullopt;
}

StoredRun RunAt(const SqliteStatement &row) {
    StoredRun run;
    run.id = row.Int(0);
    RunContext &context = run.context;
    context.uuid = row.Text(1);
    context.command = row.Text(2);
    context.kind = row.Text(3);
    context.started = TimeAt(row, 4);
    context.version = row.Text(6);
    context.station = row.Text(7);
    context.operatorName = row.Text(8);
    context.adapter = row.Text(9);
    context.simulated = row.Int(10) != 0;
    context.profile = row.Text(11);
    context.profileSha256 = row.OptionalText(12);
    context.boards = row.Text(13);
    context.perBoards = SettingAt(row, 14);
    if (const auto cycles = row.OptionalInt(19))
        context.cyclesPerPoint = static_cast<uint32_t>(*cycles);
    context.maxPer = row.OptionalReal(20);
    if (const auto listen = row.OptionalInt(21))
        context.listenMs = static_cast<uint32_t>(*listen);
    std::vector<ColumnText> plan;
    for (int column = kPlanColumn; column < kStepVerdictColumn; ++column)
        plan.push_back(row.OptionalText(column));
    context.plan = PlanOf(plan);
    // The end time decides whether the run has an ending. The outcome cannot, as it is filled in
    // from the start; an open run keeps `ending` empty, which CampaignOutcome takes as an
    // interrupt.
    if (!row.IsNull(5)) {
        run.ending =
            RunEnding{.ended = TimeAt(row, 5),
                      .outcome = OutcomeNamed(row.Text(22)).value_or(RunOutcome::Interrupted),
                      .why = row.Text(23),
                      .failure = FailureNamed(row.Text(24)),
                      .exitStatus = static_cast<int>(row.OptionalInt(25).value_or(0)),
                      .verdict = VerdictNamed(row.OptionalText(26)),
                      .stepVerdict = StepVerdictAt(row, kStepVerdictColumn)};
    }
    if (!row.IsNull(29))
        run.sent = TimeAt(row, 29);
    return run;
}

// Joins two tables by point number: per_points holds the points that ended, per_cycles the cycles
// of those and of a point cut off. The map keeps the points in number order, which the running
// start time at the end needs.
void LoadPerPoints(SqliteDatabase &database, StoredRun &run) {
    SqliteStatement points = database.Prepare(
        "SELECT point, channel_mhz, power, power_index, mode, mode_index, time, elapsed_ms, "
        "cycles, packets_sent, packets_received, per, per_mean, per_min, per_max, duration_ms "
        "FROM per_points WHERE run_id = ?1 ORDER BY point");
    points.Bind(1, run.id);
    std::map<int64_t, campaign::PerPointResult> byIndex;
    while (points.Step()) {
        campaign::PerPointResult point;
        point.setting = SettingAt(points, 1);
        point.time = TimeAt(points, 6);
        point.elapsedMs = static_cast<uint32_t>(points.Int(7));
        campaign::PerSummary &summary = point.summary;
        summary.cycles = static_cast<uint32_t>(points.Int(8));
        summary.packetsSent = static_cast<uint64_t>(points.Int(9));
        summary.packetsReceived = points.Int(10);
        // The four figures are written together or all left null, so the first stands for them
        // all.
        if (!points.IsNull(11))
            summary.per = campaign::PerFigures{points.Real(11), points.Real(12), points.Real(13),
                                               points.Real(14)};
        summary.durationMs = static_cast<uint32_t>(points.Int(15));
        byIndex[points.Int(0)] = point;
    }
    SqliteStatement cycles =
        database.Prepare("SELECT point, cycle, time, elapsed_ms, received, per FROM per_cycles "
                         "WHERE run_id = ?1 ORDER BY point, cycle");
    cycles.Bind(1, run.id);
    std::map<int64_t, bool> ended;
    // Marked before the cycles are read, because reading them adds points to byIndex that have no
    // row of their own. For those, ended[index] below makes a false entry.
    for (const auto &[index, point] : byIndex)
        ended[index] = true;
    while (cycles.Step()) {
        const int64_t index = cycles.Int(0);
        campaign::PerPointResult &point = byIndex[index];
        if (!ended[index]) // cut off before its end: the run's setting, the time of its cycles
            point.setting = run.context.perBoards;
        point.cycles.push_back({.cycle = static_cast<uint32_t>(cycles.Int(1)),
                                .time = TimeAt(cycles, 2),
                                .elapsedMs = static_cast<uint64_t>(cycles.Int(3)),
                                .received = OptionalInt32(cycles, 4),
                                .per = cycles.OptionalReal(5)});
    }
    // A point's time counts from the end of the one before, as the campaign counts it.
    uint64_t beganMs = 0;
    // Only a point without a row is summed up here. If point 0 ended at 60000 ms and point 1 was
    // cut off with its last cycle at 75000 ms, point 1 gets elapsedMs 75000 and a duration of
    // 75000 - 60000 = 15000 ms. The first point counts from 0.
    for (auto &[index, point] : byIndex) {
        if (!ended[index] && !point.cycles.empty()) {
            point.time = point.cycles.back().time;
            point.elapsedMs = point.cycles.back().elapsedMs;
            point.summary = campaign::Summarize(point.cycles, point.elapsedMs - beganMs);
        }
        beganMs = point.elapsedMs;
        run.perPoints.push_back(std::move(point));
    }
}

void LoadRxPoints(SqliteDatabase &database, StoredRun &run) {
    SqliteStatement points =
        database.Prepare("SELECT channel_mhz, time, elapsed_ms, rx_count, rssi_dbm, outcome "
                         "FROM rx_points WHERE run_id = ?1 ORDER BY point");
    points.Bind(1, run.id);
    while (points.Step()) {
        const link::Failure failure = FailureNamed(points.Text(5));
        run.rxPoints.push_back({.channelMhz = static_cast<int32_t>(points.Int(0)),
                                .time = TimeAt(points, 1),
                                .elapsedMs = static_cast<uint64_t>(points.Int(2)),
                                .outcome = failure == link::Failure::None
                                               ? link::Outcome{}
                                               : link::Outcome::Failed(failure),
                                .rxCount = OptionalInt32(points, 3),
                                .rssiDbm = OptionalInt32(points, 4)});
    }
}

// Fills what is left: at most one burn and one link check, each none when it has no row, then the
// log in the order it was written.
void LoadRest(SqliteDatabase &database, StoredRun &run) {
    SqliteStatement burn =
        database.Prepare("SELECT board, written, read_back FROM id_burns WHERE run_id = ?1");
    burn.Bind(1, run.id);
    if (burn.Step())
        run.idBurn = IdBurnBytes{burn.Text(0), burn.Text(1), burn.Text(2)};
    SqliteStatement check = database.Prepare("SELECT status FROM link_checks WHERE run_id = ?1");
    check.Bind(1, run.id);
    if (check.Step())
        run.linkCheck = check.Text(0);
    SqliteStatement lines =
        database.Prepare("SELECT text FROM log_text WHERE run_id = ?1 ORDER BY seq");
    lines.Bind(1, run.id);
    while (lines.Step()) {
        const std::string text = lines.Text(0);
        // One row can hold several lines. "ab\ncd\n" gives "ab" and "cd": after "cd" `at` is 6,
        // the size, so the final newline adds no empty line, while an empty line in the middle is
        // kept. Without a final newline substr simply stops at the end of the text.
        for (size_t at = 0; at < text.size();) {
            const size_t end = text.find('\n', at);
            run.log.push_back(text.substr(at, end - at));
            at = end == std::string::npos ? text.size() : end + 1;
        }
    }
}

// What ended the campaign: its failure, or an interrupt (also a run cut off unended).
link::Outcome CampaignOutcome(const StoredRun &run) {
    // A failure comes before the outcome, so an interrupted run that also has a failure reports
    // the failure.
    if (run.ending && run.ending->failure != link::Failure::None)
        return link::Outcome::Failed(run.ending->failure);
    if (!run.ending || run.ending->outcome == RunOutcome::Interrupted)
        return link::Outcome::Failed(link::Failure::Interrupted);
    return {};
}

} // namespace

// An unset filter is bound as null, which makes its condition true. The PER comes from sums over
// the run's points: 1000 sent with 990 received, then 3000 with 2850, give (4000 - 3840) * 1.0 /
// 4000 = 0.04, not the 0.03 that the mean of both points would. The 1.0 prevents integer division,
// and a run with no packets sent gets null.
std::vector<RunListing> ListRuns(SqliteDatabase &database, const RunFilter &filter) {
    // Newest first by number: a station numbers its runs as they begin.
    // A serial is looked up in its index, which a condition that may be void would not use.
    SqliteStatement query = database.Prepare(
        std::string("SELECT id, started, command, kind, station, profile, adapter, outcome, "
                    "verdict, (SELECT CASE WHEN sum(packets_sent) > 0 THEN (sum(packets_sent) - "
                    "sum(packets_received)) * 1.0 / sum(packets_sent) END FROM per_points "
                    "WHERE run_id = runs.id), ended, host, pid, serial, step, attempt, "
                    "step_verdict, uuid, plan, plan_run FROM runs "
                    "WHERE (?1 IS NULL OR started >= ?1) AND (?2 IS NULL OR profile = ?2) "
                    "AND (?3 IS NULL OR station = ?3) AND (?4 IS NULL OR outcome = ?4) "
                    "AND (?5 IS NULL OR ',' || boards || ',' LIKE '%,' || ?5 || ',%') "
                    "AND (?6 IS NULL OR kind = ?6) AND (?9 IS NULL OR instr(serial, ?9) > 0) "
                    "AND (?10 IS NULL OR plan = ?10) AND (?11 IS NULL OR plan_run = ?11) ") +
        (filter.serial ? "AND serial = ?8 " : "") + "ORDER BY id DESC LIMIT ?7");
    // Times are compared as text, which works as long as IsoTime writes them so that they sort in
    // time order.
    query.Bind(1, filter.since ? std::optional(campaign::IsoTime(*filter.since)) : std::nullopt);
    query.Bind(2, filter.profile).Bind(3, filter.station);
    query.Bind(4, filter.outcome ? std::optional(std::string(OutcomeName(*filter.outcome)))
                                 : std::nullopt);
    // The query puts commas round both sides so that whole names match: boards 'dut,tx' becomes
    // ',dut,tx,' and holds ',tx,', while a longer name that merely contains 'tx' does not match.
    query.Bind(5, filter.board).Bind(6, filter.kind);
    query.Bind(7, static_cast<int64_t>(filter.limit));
    // ?8 is in the text only under this same condition. Left unbound there, it would be null and
    // match no run.
    if (filter.serial)
        query.Bind(8, *filter.serial);
    query.Bind(9, filter.serialPart).Bind(10, filter.plan).Bind(11, filter.planRun);
    std::vector<RunListing> runs;
    while (query.Step())
        runs.push_back({.id = query.Int(0),
                        .started = TimeAt(query, 1),
                        .command = query.Text(2),
                        .kind = query.Text(3),
                        .station = query.Text(4),
                        .profile = query.Text(5),
                        .adapter = query.Text(6),
                        .outcome = OutcomeText(query, 7, 10, 11, 12),
                        .verdict = query.OptionalText(8),
                        .per = query.OptionalReal(9),
                        .serial = query.OptionalText(13),
                        .step = query.OptionalText(14).value_or(""),
                        .attempt = static_cast<uint32_t>(query.OptionalInt(15).value_or(0)),
                        .stepVerdict = StepVerdictAt(query, 16),
                        .uuid = query.Text(17),
                        .plan = query.OptionalText(18).value_or(""),
                        .planRun = query.OptionalText(19).value_or("")});
    return runs;
}

// A column's name cannot be bound as a parameter, so it is joined into the text, from this list
// only and never from a caller's string. The list must follow the order of RecordedColumn. The !=
// '' also drops nulls, as a comparison with null is not true.
std::vector<std::string> RecordedValues(SqliteDatabase &database, RecordedColumn column) {
    const char *const names[] = {"profile", "station", "kind", "plan"};
    const std::string name = names[static_cast<size_t>(column)];
    SqliteStatement query = database.Prepare("SELECT DISTINCT " + name + " FROM runs WHERE " +
                                             name + " != '' ORDER BY " + name);
    std::vector<std::string> values;
    while (query.Step())
        values.push_back(query.Text(0));
    return values;
}

std::optional<StoredRun> LoadRun(SqliteDatabase &database, int64_t id) {
    SqliteStatement query = database.Prepare("SELECT " + RunColumns() + " FROM runs WHERE id = ?1");
    query.Bind(1, id);
    if (!query.Step())
        return std::nullopt;
    // This goes before the others: they look up rows by run.id, and LoadPerPoints takes
    // context.perBoards for a point cut off.
    StoredRun run = RunAt(query);
    LoadPerPoints(database, run);
    LoadRxPoints(database, run);
    LoadRest(database, run);
    return run;
}

campaign::PerCampaignResult PerResultOf(const StoredRun &run) {
    campaign::PerCampaignResult result;
    result.info = {run.context.profile, run.context.started, run.context.adapter,
                   run.context.version};
    result.cyclesPerPoint = run.context.cyclesPerPoint;
    // An open run gives Interrupted here even while its process is still at work, since only
    // ListRuns asks about the process.
    result.outcome = CampaignOutcome(run);
    result.points = run.perPoints;
    return result;
}

campaign::RxSweepResult RxResultOf(const StoredRun &run) {
    campaign::RxSweepResult result;
    result.info = {run.context.profile, run.context.started, run.context.adapter,
                   run.context.version};
    result.listenMs = run.context.listenMs.value_or(0);
    result.outcome = CampaignOutcome(run);
    result.points = run.rxPoints;
    return result;
}

} // namespace kestran::results
