/*
 * Turns a run's plan into a row of optional texts and back. PlanValues and PlanOf share no names,
 * only positions, so both must follow the order of kPlanColumns.
 */
#include "results/PlanColumns.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace kestran::results {

namespace {

ColumnText Unless(const std::string &text) {
    return text.empty() ? std::nullopt : std::optional(text);
}

} // namespace

// Cuts the list at each ", ": the first is found at 6, giving "serial", and the next piece starts
// at 8. After the last name find returns npos, which min turns into the list's size.
std::vector<std::string> PlanColumnNames() {
    std::vector<std::string> names;
    const std::string_view columns = kPlanColumns;
    for (size_t at = 0; at < columns.size();) {
        const size_t end = std::min(columns.find(", ", at), columns.size());
        names.emplace_back(columns.substr(at, end - at));
        at = end + 2;
    }
    return names;
}

std::vector<ColumnText> PlanValues(const std::optional<PlanTrace> &plan) {
    if (!plan)
        return std::vector<ColumnText>(kPlanColumnCount);
    return {plan->serial,
            plan->plan,
            plan->planFile,
            plan->planSha256,
            plan->limitsSha256,
            Unless(plan->planRun),
            Unless(plan->step),
            plan->attempt == 0 ? std::nullopt : std::optional(std::to_string(plan->attempt)),
            Unless(plan->limits),
            Unless(plan->lot)};
}

std::optional<PlanTrace> PlanOf(const std::vector<ColumnText> &values) {
    // The size is tested first, because values[0] of an empty list would be out of bounds.
    if (values.size() != kPlanColumnCount || !values[0])
        return std::nullopt;
    const auto text = [&](size_t column) { return values[column].value_or(""); };
    return PlanTrace{
        .serial = text(0),
        .plan = text(1),
        .planFile = text(2),
        .planSha256 = text(3),
        .limitsSha256 = values[4],
        .planRun = text(5),
        .step = text(6),
        .attempt =
            values[7] ? static_cast<uint32_t>(std::strtoul(values[7]->c_str(), nullptr, 10)) : 0,
        .limits = text(8),
        .lot = text(9)};
}

ColumnText StepVerdictText(const std::optional<plan::StepVerdict> &verdict) {
    return verdict ? std::optional(std::string(plan::VerdictName(*verdict))) : std::nullopt;
}

} // namespace kestran::results
