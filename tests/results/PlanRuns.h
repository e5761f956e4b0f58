#pragma once
// A board's test plan as its runner records it, for the tests of what the stores keep of it:
// a PER step failed then passed marginally on its second attempt, a link step that met a bench
// error, and the plan's own run with its overall verdict.

#include "results/RunRecorder.h"

#include <chrono>
#include <string>

namespace kestran::results {

inline constexpr const char *kPlanSha256 =
    "5d41402abc4b2a76b9719d911017c592aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
inline constexpr const char *kLimitsSha256 =
    "7d793037a0760186574b0282f2f435e7bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb";
inline constexpr const char *kPerLimits = "PER at most 0.05, marginal above 0.03";

struct PlanStepRun {
    std::string step; // empty: the plan's own run
    uint32_t attempt;
    std::string kind;
    std::string limits;
    int32_t received; // of 1000 packets a cycle, for a PER step
    RunOutcome outcome;
    std::string why;
    plan::StepVerdict verdict;
};

// The runs, in the order they are recorded.
inline const PlanStepRun kBoardPlan[] = {
    {"per-2440", 1, "per", kPerLimits, 940, RunOutcome::Failed, "PER 0.06 above 0.05",
     plan::StepVerdict::Fail},
    {"per-2440", 2, "per", kPerLimits, 960, RunOutcome::Passed, "", plan::StepVerdict::Marginal},
    {"link", 1, "swb-sp", "", 0, RunOutcome::Failed, "VK58 EVK: Not Found",
     plan::StepVerdict::Error},
    {"", 0, "plan", "", 0, RunOutcome::Failed, "bench error: link", plan::StepVerdict::Error},
};

inline PlanTrace TraceOf(const std::string &serial, const PlanStepRun &run,
                         const std::string &planRun) {
    return {.serial = serial,
            .plan = "board check",
            .planFile = "board-check.plan",
            .planSha256 = kPlanSha256,
            .limitsSha256 = kLimitsSha256,
            .planRun = planRun,
            .step = run.step,
            .attempt = run.attempt,
            .limits = run.limits};
}

// Board `serial`'s plan at `station`, from `start` on, a second a run.
inline void RecordBoardPlan(RunRecorder &recorder, const std::string &station,
                            const std::string &serial, campaign::WallTime start) {
    using namespace std::chrono_literals;
    const std::string planRun = NewRunUuid();
    campaign::WallTime at = start;
    for (const PlanStepRun &run : kBoardPlan) {
        const bool ownRun = run.step.empty();
        recorder.Begin({.uuid = ownRun ? planRun : NewRunUuid(),
                        .command = ownRun ? "plan board-check.plan --serial " + serial
                                          : run.kind + " --cycles 1",
                        .kind = run.kind,
                        .started = at,
                        .version = "2.1.0",
                        .station = station,
                        .operatorName = "ann",
                        .adapter = "simulated bench",
                        .profile = "kr2401.ini",
                        .boards = run.kind == "per" ? "tx,rx" : "dut",
                        .plan = TraceOf(serial, run, planRun)});
        recorder.Append("@ " + (ownRun ? "plan" : run.step));
        if (run.kind == "per") {
            campaign::PerPointResult point{.setting = {.channelMhz = 2440},
                                           .cycles = {{.cycle = 1,
                                                       .time = at + 500ms,
                                                       .elapsedMs = 500,
                                                       .received = run.received,
                                                       .per = per::PacketErrorRate(run.received)}},
                                           .summary = {},
                                           .time = at + 500ms,
                                           .elapsedMs = 500};
            point.summary = campaign::Summarize(point.cycles, 500);
            recorder.Cycle(point.cycles.front());
            recorder.PerPoint(point);
        }
        recorder.End({.ended = at + 900ms,
                      .outcome = run.outcome,
                      .why = run.why,
                      .exitStatus = run.outcome == RunOutcome::Passed ? 0 : 1,
                      .stepVerdict = run.verdict});
        at += 1s;
    }
}

} // namespace kestran::results
