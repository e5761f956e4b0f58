#pragma once
// A run's test plan as both stores keep it, the station's and the lab's server: the same
// columns, in this order, each NULL for what the run has not. Outside a plan every one is
// NULL; a plan's run always has its serial, so that a NULL serial tells a run of no plan.

#include "results/RunRecord.h"

#include <optional>
#include <string>
#include <vector>

namespace kestran::results {

inline constexpr const char *kPlanColumns =
    "serial, plan, plan_file, plan_sha256, limits_sha256, plan_run, step, attempt, limits, lot";
inline constexpr int kPlanColumnCount = 10;

// Each of kPlanColumns.
std::vector<std::string> PlanColumnNames();

using ColumnText = std::optional<std::string>;

// The columns' values as text (attempt's digits too): none for an empty plan run, step,
// limits or lot, and attempt 0.
std::vector<ColumnText> PlanValues(const std::optional<PlanTrace> &plan);
// Back from those values; none when the serial is.
std::optional<PlanTrace> PlanOf(const std::vector<ColumnText> &values);

// The step_verdict column's: "pass", "marginal", "error", "fail".
ColumnText StepVerdictText(const std::optional<plan::StepVerdict> &verdict);

} // namespace kestran::results
