/*
 * Builds the report's queries as text, taking the engines' differences from SqlDialect and leaving
 * the filter to bound parameters. The queries on plans start from the plan_runs rows of PlanRuns,
 * so they agree on which runs the filter takes; Readings adds a row per measured value and the
 * statistics of each group. Window functions then pick first, last or recent rows, with id to
 * break ties. The pieces are joined as plain text, so the CTE names and aliases used in one
 * function must match those set in another.
 */
#include "results/report/ReportSql.h"

namespace kestran::results {

namespace {

// The plans' own runs that ended, with their verdict, as the filter takes them.
std::string PlanRuns(const SqlDialect &d) {
    // A NULL parameter switches its condition off. The period includes since but not until, so two
    // periods that share a bound count no run twice.
    return "WITH plan_runs AS (SELECT id, " + d.uuidText + " AS uuid, serial, plan, station, " +
           d.dayOf + " AS day, started, step_verdict AS verdict, " + d.simulatedCount +
           " AS simulated FROM " + d.schema +
           "runs WHERE serial IS NOT NULL AND step IS NULL AND step_verdict IS NOT NULL "
           "AND (" +
           d.since + " IS NULL OR started >= " + d.since + ") AND (" + d.until +
           " IS NULL OR started < " + d.until + ") AND (" + d.planFile +
           " IS NULL OR plan_file = " + d.planFile + ") AND (" + d.station +
           " IS NULL OR station = " + d.station + ") AND (" + d.serial +
           " IS NULL OR serial = " + d.serial + ") AND (" + d.lot + " IS NULL OR lot = " + d.lot +
           "))";
}

// The runs of the steps of those plan runs, as s.
std::string StepRuns(const SqlDialect &d, const std::string &planRuns) {
    return d.schema + "runs s ON s.plan_run = " + planRuns + ".uuid";
}

// A reading of a step's attempt in a plan run the filter takes.
std::string ReadingsOf(const SqlDialect &d, const std::string &figure, const std::string &table,
                       const std::string &column) {
    // Limits of NULL become '' so that kSameFigure can compare them with =.
    return "SELECT s.step, '" + figure +
           "' AS figure, m.channel_mhz AS channel, coalesce(s.limits, '') AS limits, "
           "s.started, s.id, m.point, m." +
           column + " AS value, p.simulated FROM plan_runs p JOIN " + StepRuns(d, "p") + " JOIN " +
           d.schema + table + " m ON m.run_id = s.id WHERE s.step IS NOT NULL AND m." + column +
           " IS NOT NULL";
}

std::string Readings(const SqlDialect &d) {
    return PlanRuns(d) + ", readings AS (" + ReadingsOf(d, "PER", "per_points", "per") +
           " UNION ALL " + ReadingsOf(d, "RSSI", "rx_points", "rssi_dbm") + " UNION ALL " +
           ReadingsOf(d, "RX count", "rx_points", "rx_count") +
           "), stats AS (SELECT step, figure, channel, limits, count(*) AS n, avg(value) AS mean, "
           "min(value) AS lo, max(value) AS hi, max(simulated) AS simulated FROM readings "
           "GROUP BY step, figure, channel, limits) ";
}

constexpr const char *kFigure = "s.step, s.figure, s.channel, s.limits";
// A NULL channel would never equal itself with =, and its group would drop out of the join; IS NOT
// DISTINCT FROM matches NULL with NULL.
constexpr const char *kSameFigure =
    "r.step = s.step AND r.figure = s.figure AND r.channel IS NOT DISTINCT FROM s.channel "
    "AND r.limits = s.limits";

std::string CountOf(const std::string &condition) {
    return "sum(CASE WHEN " + condition + " THEN 1 ELSE 0 END)";
}

} // namespace

// Ranks each board's runs from both ends within its group. Board A failing then passing, and board
// B marginal once, give 2 boards, 3 runs, 1 passed first (B), 2 passed last, 1 marginal and 1
// failed. Grouped by day, a board tested on two days has a first and a last run in each.
std::string YieldSql(const SqlDialect &d, const std::string &group) {
    return PlanRuns(d) + ", ranked AS (SELECT " + group +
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

// Only the last attempt at a step counts: a step that failed and then passed on a retry adds
// nothing, even though its plan run failed. A plan run adds at most one to a step, but may count
// under several steps.
std::string ParetoSql(const SqlDialect &d) {
    return PlanRuns(d) +
           ", decided AS (SELECT s.step, s.step_verdict, p.simulated, row_number() OVER "
           "(PARTITION BY s.plan_run, s.step ORDER BY s.attempt DESC, s.id DESC) AS from_last "
           "FROM plan_runs p JOIN " +
           StepRuns(d, "p") +
           " WHERE p.verdict = 'fail' AND s.step IS NOT NULL) "
           "SELECT step, count(*), max(simulated) FROM decided "
           "WHERE from_last = 1 AND step_verdict = 'fail' GROUP BY step "
           "ORDER BY count(*) DESC, step";
}

std::string BoardRunsSql(const SqlDialect &d) {
    return PlanRuns(d) + " SELECT serial, " + d.startedText +
           ", station, plan, verdict FROM plan_runs ORDER BY serial, started, id";
}

std::string FailedStepsSql(const SqlDialect &d) {
    // Pools the packets of all points instead of averaging their rates: 1000 sent with 990
    // received and 1000 with 950 give 60 / 2000 = 0.03. The 1.0 prevents whole-number division,
    // and no packets sent gives NULL.
    const std::string perOf = "(SELECT CASE WHEN sum(packets_sent) > 0 THEN (sum(packets_sent) - "
                              "sum(packets_received)) * 1.0 / sum(packets_sent) END FROM " +
                              d.schema + "per_points WHERE run_id = last_attempts.id)";
    const auto lowest = [&](const std::string &column) {
        return "(SELECT min(" + column + ") FROM " + d.schema +
               "rx_points WHERE run_id = last_attempts.id)";
    };
    return PlanRuns(d) +
           ", last_runs AS (SELECT uuid, serial, verdict, row_number() OVER (PARTITION BY serial "
           "ORDER BY started DESC, id DESC) AS from_last FROM plan_runs), "
           "last_attempts AS (SELECT l.serial, s.id, s.step, s.attempt, s.step_verdict, s.why, "
           "s.limits, row_number() OVER (PARTITION BY s.plan_run, s.step ORDER BY s.attempt DESC, "
           "s.id DESC) AS from_last FROM last_runs l JOIN " +
           StepRuns(d, "l") +
           " WHERE l.from_last = 1 AND l.verdict IN ('fail', 'error') AND s.step IS NOT NULL) "
           "SELECT serial, step, attempt, step_verdict, why, limits, " +
           perOf + ", " + lowest("rssi_dbm") + ", " + lowest("rx_count") +
           " FROM last_attempts WHERE from_last = 1 AND step_verdict IN ('fail', 'error') "
           "ORDER BY serial, id";
}

// The mean must be known before the squares are summed, so the readings are joined back to stats:
// 2, 4 and 6 have mean 4 and variance (4 + 0 + 4) / 2 = 4.
std::string FigureStatsSql(const SqlDialect &d) {
    return Readings(d) + "SELECT " + kFigure +
           ", s.n, s.mean, s.lo, s.hi, s.simulated, CASE WHEN s.n > 1 THEN "
           "sum((r.value - s.mean) * (r.value - s.mean)) / (s.n - 1) END "
           "FROM stats s JOIN readings r ON " +
           kSameFigure + " GROUP BY " + kFigure + ", s.n, s.mean, s.lo, s.hi, s.simulated";
}

std::string HistogramSql(const SqlDialect &d) {
    const std::string bins = std::to_string(kHistogramBins);
    // Values from -100 to -80 give bins 1 wide: -90 falls in bin 10, while -80 gives 20 and is
    // held to 19. When all values are equal they go to bin 0, which avoids dividing by zero. A bin
    // without values gives no row.
    return Readings(d) + ", binned AS (SELECT " + kFigure + ", CASE WHEN s.hi > s.lo THEN " +
           d.least + "(" + d.floorOpen + "(r.value - s.lo) * " + bins + " / (s.hi - s.lo)" +
           d.floorClose + ", " + std::to_string(kHistogramBins - 1) +
           ") ELSE 0 END AS bin FROM stats s JOIN readings r ON " + kSameFigure +
           ") SELECT step, figure, channel, limits, bin, count(*) FROM binned "
           "GROUP BY step, figure, channel, limits, bin";
}

// The inner query numbers back from the newest, so of 60 values the 10 oldest drop out; the outer
// one puts the rest in order of time.
std::string RecentValuesSql(const SqlDialect &d) {
    return Readings(d) +
           "SELECT step, figure, channel, limits, value FROM (SELECT r.*, row_number() OVER "
           "(PARTITION BY step, figure, channel, limits ORDER BY started DESC, id DESC, point "
           "DESC) AS back FROM readings r) recent WHERE back <= " +
           std::to_string(kControlValues) +
           " ORDER BY step, figure, channel, limits, started, id, point";
}

// With a plan, serial or lot given, the condition holds for no row, yet count(*) still gives one
// row, holding 0.
std::string RunsOfNoPlanSql(const SqlDialect &d) {
    return "SELECT count(*) FROM " + d.schema + "runs WHERE serial IS NULL AND " + d.planFile +
           " IS NULL AND " + d.serial + " IS NULL AND " + d.lot + " IS NULL AND (" + d.since +
           " IS NULL OR started >= " + d.since + ") AND (" + d.until + " IS NULL OR started < " +
           d.until + ") AND (" + d.station + " IS NULL OR station = " + d.station + ")";
}

} // namespace kestran::results
