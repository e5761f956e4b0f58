#pragma once
// What a report shows, as the database engine computes it from the plans' own runs: yield,
// the steps that decided failing runs, and each board's runs.

#include "results/report/LimitedFigures.h"
#include "results/report/ReportSource.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kestran::results {

// Boards and plan runs of one group (a plan, a station, a day, or all). A board's first and
// last plan runs are those of the group; marginal passes.
struct YieldRow {
    std::string group;
    int64_t boards = 0;
    int64_t planRuns = 0;
    int64_t firstPassed = 0; // boards whose first plan run passed
    int64_t finalPassed = 0; // boards whose last plan run passed
    int64_t marginal = 0;    // plan runs
    int64_t benchErrors = 0; // plan runs
    int64_t failed = 0;      // plan runs
    bool simulated = false;  // any of its runs was on the simulated bench
};

// A step that failed on its last attempt in failing plan runs.
struct ParetoRow {
    std::string step;
    int64_t failedRuns = 0;
    bool simulated = false;
};

struct BoardRun {
    std::string started;
    std::string station;
    std::string plan;
    std::string verdict;
};

// A failing step of a board's last plan run, with what it read.
struct FailedStep {
    std::string step;
    int64_t attempt = 0;
    std::string verdict;
    std::string why;
    std::string limits;
    std::optional<double> per;
    std::optional<int64_t> rssiDbm; // the lowest of its points
    std::optional<int64_t> rxCount; // the lowest of its points
};

struct BoardRow {
    std::string serial;
    std::vector<BoardRun> runs; // oldest first
    std::vector<FailedStep> failedSteps;
};

struct ReportFigures {
    YieldRow total;
    std::vector<YieldRow> byPlan, byStation, byDay;
    std::vector<ParetoRow> pareto; // most failed runs first
    std::vector<LimitedFigure> limited;
    std::vector<BoardRow> boards; // by serial
    int64_t runsOfNoPlan = 0;     // in the period and at the station, left out
};

ReportFigures ReadReportFigures(ReportSource &source);

} // namespace kestran::results
