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

std::string CountOf(const std::string &condition) {
    return "sum(CASE WHEN " + condition + " THEN 1 ELSE 0 END)";
}

} // namespace

std::string YieldSql(const std::string &group) {
    return std::string(kPlanRuns) + ", ranked AS (SELECT " + group +
           " AS grp, serial, verdict, simulated, "
           "row_number() OVER (PARTITION BY " +
           group + ", serial ORDER BY started, id) AS from_first, row_number() OVER (PARTITION BY " +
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

std::string RunsOfNoPlanSql() {
    return "SELECT count(*) FROM runs WHERE serial IS NULL AND ?3 IS NULL AND ?5 IS NULL "
           "AND (?1 IS NULL OR started >= ?1) AND (?2 IS NULL OR started < ?2) "
           "AND (?4 IS NULL OR station = ?4)";
}

} // namespace kestran::results
