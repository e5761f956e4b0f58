#pragma once
// The report's queries, for either engine (SqlDialect). Each takes the filter's conditions as
// its parameters: since, until, plan file, station, serial, lot (NULL for none).

#include "results/report/SqlDialect.h"

#include <string>

namespace kestran::results {

// A plan run passed when its verdict is pass or marginal.
// group, boards, plan runs, first passed, final passed, marginal, bench errors, failed,
// simulated (0 or 1); one row a group, by group. `group` is an SQL expression over the plan
// runs' columns (plan, station, day), or '' for all of them.
std::string YieldSql(const SqlDialect &d, const std::string &group);

// step, failed plan runs, simulated; most failed first.
std::string ParetoSql(const SqlDialect &d);

// serial, started, station, plan, verdict; by serial, oldest first.
std::string BoardRunsSql(const SqlDialect &d);

// serial, step, attempt, verdict, why, limits, PER, lowest RSSI, lowest RX count: the failing
// steps of each board's last plan run, where that run failed or met a bench error.
std::string FailedStepsSql(const SqlDialect &d);

// The readings of the plans' steps, each a figure of a step at a channel judged by a limits
// text (PER of a point, RSSI and RX count of an RX point), grouped as such.
inline constexpr int kHistogramBins = 20;
inline constexpr int kControlValues = 50; // the last values a control chart shows
// step, figure, channel, limits, count, mean, lowest, highest, simulated, sample variance
// (NULL for one value).
std::string FigureStatsSql(const SqlDialect &d);
// step, figure, channel, limits, bin (0 to kHistogramBins - 1, lowest to highest), count.
std::string HistogramSql(const SqlDialect &d);
// step, figure, channel, limits, value: the last kControlValues of each, oldest first.
std::string RecentValuesSql(const SqlDialect &d);

// The runs of no plan in the period and at the station; none asked for with a plan, serial or
// lot.
std::string RunsOfNoPlanSql(const SqlDialect &d);

} // namespace kestran::results
