/*
 * Puts a plan's overall verdict and its step counts into the words people read, from the values
 * handed in alone.
 */
#include "plan/PlanEvent.h"

namespace kestran::plan {

std::string PlanVerdictText(std::optional<StepVerdict> verdict) {
    if (!verdict)
        return "interrupted";
    switch (*verdict) {
    case StepVerdict::Pass:
        return "PASS";
    case StepVerdict::Marginal:
        return "MARGINAL";
    case StepVerdict::Fail:
        return "FAIL";
    // Leaves the switch for the return at the end, which gives the text of a bench error.
    case StepVerdict::Error:
        break;
    }
    return "bench error — not the board's fault";
}

std::string StepCountsText(const StepCounts &counts) {
    return std::to_string(counts.pass) + " pass, " + std::to_string(counts.marginal) +
           " marginal, " + std::to_string(counts.fail) + " fail, " + std::to_string(counts.error) +
           " error, " + std::to_string(counts.notRun) + " not run";
}

} // namespace kestran::plan
