#include "results/report/ReportSql.h"

namespace kestran::results {

namespace {

// The plans' own runs that ended, with their verdict, as the filter takes them.
constexpr const char *kPlanRuns =
    "WITH plan_runs AS (SELECT id, uuid, serial, plan, station, substr(started, 1, 10) AS day, "
    "started, step_verdict AS verdict, simulated FROM runs "
    "WHERE serial IS NOT NULL AND step IS NULL AND step_verdict IS NOT NULL "
    "AND (?1 IS NULL OR started >= ?1) AND (?2 IS NULL OR started < ?2) "
    "AND (?3 IS NULL OR plan_file = ?3) AND (?4 IS NULL OR station = ?4) "
    "AND (?5 IS NULL OR serial = ?5))";

// A reading of a step's attempt in a plan run the filter takes.
std::string ReadingsOf(const std::string &figure, const std::string &table,
                       const std::string &column) {
    return "SELECT s.step, '" + figure +
           "' AS figure, m.channel_mhz AS channel, "
           "coalesce(s.limits, '') AS limits, s.started, s.id, m.point, m." +
           column +
           " AS value, s.simulated FROM plan_runs p JOIN runs s ON s.plan_run = p.uuid JOIN " +
           table + " m ON m.run_id = s.id WHERE s.step IS NOT NULL AND m." + column +
           " IS NOT NULL";
}

std::string Readings() {
    return std::string(kPlanRuns) + ", readings AS (" + ReadingsOf("PER", "per_points", "per") +
           " UNION ALL " + ReadingsOf("RSSI", "rx_points", "rssi_dbm") + " UNION ALL " +
           ReadingsOf("RX count", "rx_points", "rx_count") +
           "), stats AS (SELECT step, figure, channel, limits, count(*) AS n, avg(value) AS mean, "
           "min(value) AS lo, max(value) AS hi, max(simulated) AS simulated FROM readings "
           "GROUP BY step, figure, channel, limits) ";
}

constexpr const char *kFigure = "s.step, s.figure, s.channel, s.limits";
constexpr const char *kSameFigure =
    "r.step = s.step AND r.figure = s.figure AND r.channel IS NOT DISTINCT FROM s.channel "
    "AND r.limits = s.limits";

std::string CountOf(const std::string &condition) {
    return "sum(CASE WHEN " + condition + " THEN 1 ELSE 0 END)";
}

} // namespace

SqliteStatement PrepareReportQuery(SqliteDatabase &database, const std::string &sql,
                                   const ReportFilter &filter) {
    SqliteStatement query = database.Prepare(sql);
    query.Bind(1, filter.since).Bind(2, filter.until).Bind(3, filter.planFile);
    query.Bind(4, filter.station).Bind(5, filter.serial);
    return query;
}

std::string YieldSql(const std::string &group) {
    return std::string(kPlanRuns) + ", ranked AS (SELECT " + group +
           " AS grp, serial, verdict, simulated, "
           "row_number() OVER (PARTITION BY " +
           group +
           ", serial ORDER BY started, id) AS from_first, row_number() OVER (PARTITION BY " +
           group + ", serial ORDER BY started DESC, id DESC) AS from_last FROM plan_runs) " +
           "SELECT grp, count(DISTINCT serial), count(*), " +
           CountOf("from_first = 1 AND verdict IN ('pass', 'marginal')") + ", " +
           CountOf("from_last = 1 AND verdict IN ('pass', 'marginal')") + ", " +
           CountOf("verdict = 'marginal'") + ", " + CountOf("verdict = 'error'") + ", " +
           CountOf("verdict = 'fail'") + ", max(simulated) FROM ranked GROUP BY grp ORDER BY grp";
}

std::string ParetoSql() {
    return std::string(kPlanRuns) +
           ", decided AS (SELECT s.step, s.step_verdict, s.simulated, row_number() OVER "
           "(PARTITION BY s.plan_run, s.step ORDER BY s.attempt DESC, s.id DESC) AS from_last "
           "FROM runs s JOIN plan_runs p ON s.plan_run = p.uuid "
           "WHERE p.verdict = 'fail' AND s.step IS NOT NULL) "
           "SELECT step, count(*), max(simulated) FROM decided "
           "WHERE from_last = 1 AND step_verdict = 'fail' GROUP BY step "
           "ORDER BY count(*) DESC, step";
}

std::string BoardRunsSql() {
    return std::string(kPlanRuns) +
           " SELECT serial, started, station, plan, verdict FROM plan_runs "
           "ORDER BY serial, started, id";
}

std::string FailedStepsSql() {
    return std::string(kPlanRuns) +
           ", last_runs AS (SELECT uuid, serial, verdict, row_number() OVER (PARTITION BY serial "
           "ORDER BY started DESC, id DESC) AS from_last FROM plan_runs), "
           "last_attempts AS (SELECT l.serial, s.id, s.step, s.attempt, s.step_verdict, s.why, "
           "s.limits, row_number() OVER (PARTITION BY s.plan_run, s.step ORDER BY s.attempt DESC, "
           "s.id DESC) AS from_last FROM last_runs l JOIN runs s ON s.plan_run = l.uuid "
           "WHERE l.from_last = 1 AND l.verdict IN ('fail', 'error') AND s.step IS NOT NULL) "
           "SELECT serial, step, attempt, step_verdict, why, limits, "
           "(SELECT CASE WHEN sum(packets_sent) > 0 THEN (sum(packets_sent) - "
           "sum(packets_received)) * 1.0 / sum(packets_sent) END FROM per_points "
           "WHERE run_id = last_attempts.id), "
           "(SELECT min(rssi_dbm) FROM rx_points WHERE run_id = last_attempts.id), "
           "(SELECT min(rx_count) FROM rx_points WHERE run_id = last_attempts.id) "
           "FROM last_attempts WHERE from_last = 1 AND step_verdict IN ('fail', 'error') "
           "ORDER BY serial, id";
}

std::string FigureStatsSql() {
    return Readings() + "SELECT " + kFigure +
           ", s.n, s.mean, s.lo, s.hi, s.simulated, CASE WHEN s.n > 1 THEN "
           "sum((r.value - s.mean) * (r.value - s.mean)) / (s.n - 1) END "
           "FROM stats s JOIN readings r ON " +
           kSameFigure + " GROUP BY " + kFigure + ", s.n, s.mean, s.lo, s.hi, s.simulated";
}

std::string HistogramSql() {
    const std::string bins = std::to_string(kHistogramBins);
    return Readings() + ", binned AS (SELECT " + kFigure +
           ", CASE WHEN s.hi > s.lo THEN min(CAST((r.value - s.lo) * " + bins +
           " / (s.hi - s.lo) AS INTEGER), " + std::to_string(kHistogramBins - 1) +
           ") ELSE 0 END AS bin FROM stats s JOIN readings r ON " + kSameFigure +
           ") SELECT step, figure, channel, limits, bin, count(*) FROM binned "
           "GROUP BY step, figure, channel, limits, bin";
}

std::string RecentValuesSql() {
    return Readings() +
           "SELECT step, figure, channel, limits, value FROM (SELECT r.*, row_number() OVER "
           "(PARTITION BY step, figure, channel, limits ORDER BY started DESC, id DESC, point "
           "DESC) AS back FROM readings r) recent WHERE back <= " +
           std::to_string(kControlValues) +
           " ORDER BY step, figure, channel, limits, started, id, point";
}

std::string RunsOfNoPlanSql() {
    return "SELECT count(*) FROM runs WHERE serial IS NULL AND ?3 IS NULL AND ?5 IS NULL "
           "AND (?1 IS NULL OR started >= ?1) AND (?2 IS NULL OR started < ?2) "
           "AND (?4 IS NULL OR station = ?4)";
}

} // namespace kestran::results
