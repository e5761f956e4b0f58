#include "plan/PlanLog.h"

namespace kestran::plan {

namespace {

std::string AttemptText(uint32_t attempt, std::optional<uint32_t> attempts) {
    if (attempts == 1u)
        return {};
    return ", attempt " + std::to_string(attempt) +
           (attempts ? " of " + std::to_string(*attempts) : "");
}

struct LineWriter {
    log::LogSink &log;

    void Line(const std::string &text) const { log.Append("@ " + text); }

    void operator()(const PlanBegan &began) const {
        Line("plan " + began.plan + ": serial " + began.serial + ", operator " +
             began.operatorName + ", " + std::to_string(began.steps) + " steps");
    }
    void operator()(const StepAttemptBegan &begun) const {
        Line("step " + std::to_string(begun.step) + " of " + std::to_string(begun.steps) + ": " +
             begun.name + " (" + begun.command + ")" + AttemptText(begun.attempt, begun.attempts));
    }
    void operator()(const StepJudged &judged) const {
        Line("step " + judged.name + ": " + std::string(VerdictName(judged.verdict)) +
             (judged.why.empty() ? "" : ", " + judged.why) +
             (judged.limits.empty() ? "" : " (" + judged.limits + ")"));
    }
    void operator()(const GroupRepeated &group) const {
        Line("group " + group.group + ": attempt " + std::to_string(group.attempt) + " of " +
             std::to_string(group.attempts) + " did not pass; again");
    }
    void operator()(const PlanEnded &ended) const {
        Line("plan verdict: " + PlanVerdictText(ended.verdict));
        Line("plan steps: " + StepCountsText(ended.steps));
    }
};

} // namespace

void WritePlanLog(log::LogSink &log, const PlanEvent &event) {
    std::visit(LineWriter{log}, event);
}

} // namespace kestran::plan
