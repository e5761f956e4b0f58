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
    case StepVerdict::Error:
        break;
    }
    return "bench error — not the board's fault";
}

} // namespace kestran::plan
