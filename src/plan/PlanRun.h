#pragma once
// A test plan's run: its steps in the file's order, each tried again as its attempts say until
// it passes or is marginal, a group's steps again together while one of them fails, and
// on-fail deciding whether the plan goes on. What happens goes out as events as it happens.
// The front end runs each attempt (PlanSteps) and makes the exit status of the outcome.

#include "plan/PlanEvent.h"
#include "plan/PlanFile.h"
#include "plan/StepVerdict.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestran::plan {

// A step's attempt judged, with the limits it was judged by ("; " between two).
struct AttemptJudged {
    Judgement judged;
    std::string limits;
};

// What runs a plan's steps: the runner's commands on its bench.
class PlanSteps {
public:
    virtual ~PlanSteps() = default;
    // Attempt `attempt` (1, 2, ... across its group's attempts) of the step at `index`; none
    // when an interrupt came during it.
    virtual std::optional<AttemptJudged> RunAttempt(size_t index, uint32_t attempt) = 0;
    // An interrupt came: no further attempt begins.
    virtual bool Interrupted() const = 0;
    // A write failed: no further attempt begins.
    virtual bool WriteFailed() const = 0;
};

struct PlanOutcome {
    // The worst of the steps' last verdicts; none when an interrupt cut the plan short or no
    // step was judged.
    std::optional<StepVerdict> verdict;
    std::vector<std::optional<StepVerdict>> verdicts; // each step's last; none: not run
    std::vector<uint32_t> attempts;                   // each step's, across its group's
};

// Runs `plan`, whose steps run `commands` (each as the front end gives it in the events);
// `began` names the plan, the board and the operator for the first event.
PlanOutcome RunPlan(const Plan &plan, const std::vector<std::string> &commands, PlanBegan began,
                    PlanSteps &steps, PlanEvents &events);

} // namespace kestran::plan
