#include "plan/PlanRun.h"

#include <algorithm>

namespace kestran::plan {

namespace {

class Run {
public:
    Run(const Plan &plan, const std::vector<std::string> &commands, PlanSteps &steps,
        PlanEvents &events)
        : plan_(plan), commands_(commands), steps_(steps), events_(events),
          verdicts_(plan.steps.size()), attempts_(plan.steps.size()) {}

    PlanOutcome Go(PlanBegan began);

private:
    // The step at `index` with its own attempts: its last verdict; none when interrupted.
    std::optional<StepVerdict> RunStepAttempts(size_t index, bool groupRetries);
    // The group or the lone step at `index`: whether the plan goes on after it.
    bool RunUnit(size_t index, size_t count, const PlanGroup *group);
    StepCounts Counts() const;

    const Plan &plan_;
    const std::vector<std::string> &commands_;
    PlanSteps &steps_;
    PlanEvents &events_;
    std::vector<std::optional<StepVerdict>> verdicts_;
    std::vector<uint32_t> attempts_;
    bool interrupted_ = false;
};

std::optional<StepVerdict> Run::RunStepAttempts(size_t index, bool groupRetries) {
    const PlanStep &step = plan_.steps[index];
    std::optional<StepVerdict> verdict;
    for (uint32_t attempt = 1; attempt <= step.attempts; ++attempt) {
        if (steps_.Interrupted()) {
            interrupted_ = true;
            return std::nullopt;
        }
        const uint32_t number = ++attempts_[index];
        events_.Take(StepAttemptBegan{.step = index + 1,
                                      .steps = plan_.steps.size(),
                                      .name = step.name,
                                      .command = commands_[index],
                                      .attempt = number,
                                      .attempts = groupRetries ? std::nullopt
                                                               : std::optional(step.attempts)});
        const std::optional<AttemptJudged> judged = steps_.RunAttempt(index, number);
        if (!judged) {
            interrupted_ = true;
            return std::nullopt;
        }
        events_.Take(StepJudged{.step = index + 1,
                                .name = step.name,
                                .verdict = judged->judged.verdict,
                                .why = judged->judged.why,
                                .limits = judged->limits});
        verdict = judged->judged.verdict;
        if (*verdict <= StepVerdict::Marginal || steps_.WriteFailed())
            break;
    }
    return verdict;
}

bool Run::RunUnit(size_t index, size_t count, const PlanGroup *group) {
    const uint32_t groupAttempts = group != nullptr ? group->attempts : 1;
    bool failed = false;
    for (uint32_t attempt = 1; attempt <= groupAttempts; ++attempt) {
        failed = false;
        std::fill(verdicts_.begin() + static_cast<ptrdiff_t>(index),
                  verdicts_.begin() + static_cast<ptrdiff_t>(index + count), std::nullopt);
        for (size_t step = index; step < index + count; ++step) {
            const std::optional<StepVerdict> verdict = RunStepAttempts(step, groupAttempts > 1);
            if (!verdict)
                return false;
            verdicts_[step] = verdict;
            if (steps_.WriteFailed())
                return false;
            if (*verdict >= StepVerdict::Error) {
                failed = true;
                if (plan_.steps[step].onFail == OnFail::Stop)
                    break;
            }
        }
        if (!failed)
            return true;
        if (attempt < groupAttempts)
            events_.Take(GroupRepeated{group->name, attempt, groupAttempts});
    }
    const OnFail onFail = group != nullptr ? group->onFail : plan_.steps[index].onFail;
    return onFail == OnFail::Continue;
}

StepCounts Run::Counts() const {
    StepCounts counts;
    for (const std::optional<StepVerdict> &verdict : verdicts_) {
        if (!verdict) {
            ++counts.notRun;
            continue;
        }
        switch (*verdict) {
        case StepVerdict::Pass:
            ++counts.pass;
            break;
        case StepVerdict::Marginal:
            ++counts.marginal;
            break;
        case StepVerdict::Error:
            ++counts.error;
            break;
        case StepVerdict::Fail:
            ++counts.fail;
            break;
        }
    }
    return counts;
}

PlanOutcome Run::Go(PlanBegan began) {
    began.steps = plan_.steps.size();
    events_.Take(began);
    for (size_t index = 0; index < plan_.steps.size();) {
        const auto group = std::find_if(plan_.groups.begin(), plan_.groups.end(),
                                        [&](const PlanGroup &g) { return g.first == index; });
        const bool grouped = group != plan_.groups.end();
        const size_t count = grouped ? group->count : 1;
        if (!RunUnit(index, count, grouped ? &*group : nullptr))
            break;
        index += count;
    }
    std::optional<StepVerdict> overall;
    for (const std::optional<StepVerdict> &verdict : verdicts_)
        if (verdict)
            overall = Worse(overall.value_or(StepVerdict::Pass), *verdict);
    if (interrupted_)
        overall.reset();
    events_.Take(PlanEnded{overall, Counts()});
    return {overall, verdicts_, attempts_};
}

} // namespace

PlanOutcome RunPlan(const Plan &plan, const std::vector<std::string> &commands, PlanBegan began,
                    PlanSteps &steps, PlanEvents &events) {
    return Run(plan, commands, steps, events).Go(std::move(began));
}

} // namespace kestran::plan
