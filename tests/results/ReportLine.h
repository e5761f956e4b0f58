/*
 * Writes a fixed set of runs into a results database, so that tests can state a report's numbers
 * in advance. The runs stand as plain values in kLine; RecordLine passes them one by one to
 * Record, which stores the steps of a plan run first and the plan run itself last, all tied by one
 * shared id. A single recorder takes everything, and its failure text is looked at after the last
 * run. The expected figures in the tests are counted from these values, so a changed entry changes
 * them too.
 */
#pragma once
// A line's plan runs for the report's tests: boards that pass, fail then pass, pass
// marginally, meet a bench error, fail two steps, at two stations over two days, and a run of
// no plan; recorded as a station's runner records them.

#include "results/RunRecorder.h"

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestran::results {

// 20000 hours are 833 days and 8 hours, so the day's first run starts at 08:00 UTC. The latest run
// in kLine starts four hours after kDay2, at 12:00, so none slips over midnight into another day's
// group.
inline const campaign::WallTime kDay1 =
    campaign::WallTime{} + std::chrono::hours(20000); // 1972-04-13
inline const campaign::WallTime kDay2 = kDay1 + std::chrono::hours(24);

struct StepRun {
    std::string step;
    uint32_t attempt;
    plan::StepVerdict verdict;
    // -1 marks a step without packets, while 0 would be a PER step that received nothing. 900
    // received gives a PER of 0.1.
    int32_t received = -1; // of 1000 packets, for a PER step
};

// The members with defaults come last, so an entry of kLine names them just where it differs from
// the usual plan file and lot, or has steps to record.
struct PlanRun {
    std::string serial;
    std::string station;
    campaign::WallTime started;
    plan::StepVerdict verdict;
    std::vector<StepRun> steps = {};
    std::string planFile = "final.plan";
    std::string lot = "L-1";
};

// A failed PER attempt that passed again, and a step that failed on its last attempt.
inline const std::vector<StepRun> kPerRetriedRxFailed = {{"per", 1, plan::StepVerdict::Fail, 900},
                                                         {"per", 2, plan::StepVerdict::Pass, 990},
                                                         {"rx", 1, plan::StepVerdict::Fail}};

// Seven plan runs of six boards, as A comes twice. The retried steps are copied in while this list
// is initialized, so their list has to be defined above it.
inline const std::vector<PlanRun> kLine = {
    {"A", "bench-1", kDay1, plan::StepVerdict::Fail, kPerRetriedRxFailed},
    {"B", "bench-1", kDay1 + std::chrono::hours(1), plan::StepVerdict::Pass},
    {"A", "bench-2", kDay2, plan::StepVerdict::Pass},
    {"C", "bench-2", kDay2 + std::chrono::hours(1), plan::StepVerdict::Marginal},
    {"D",
     "bench-2",
     kDay2 + std::chrono::hours(2),
     plan::StepVerdict::Error,
     {{"link", 2, plan::StepVerdict::Error}}},
    {"E",
     "bench-1",
     kDay2 + std::chrono::hours(3),
     plan::StepVerdict::Fail,
     {{"per", 1, plan::StepVerdict::Fail, 850}, {"rx", 1, plan::StepVerdict::Fail}},
     "final.plan",
     "L-2"},
    {"F",
     "bench-1",
     kDay2 + std::chrono::hours(4),
     plan::StepVerdict::Pass,
     {},
     "other.plan",
     "L-2"},
};

// Ends and begins each run before the next, as all go through one recorder.
inline void Record(RunRecorder &recorder, const PlanRun &run) {
    // Made before the steps, since each of them carries the id of a plan run that is itself
    // recorded after them.
    const std::string planRun = NewRunUuid();
    // An empty step name stands for the plan run itself: its command and kind become "plan" and it
    // has no limits text.
    const auto context = [&](const std::string &uuid, const StepRun &step) {
        return RunContext{.uuid = uuid,
                          .command = step.step.empty() ? "plan" : step.step,
                          .kind = step.step.empty() ? "plan" : step.step,
                          .started = run.started,
                          .version = "2.1.0",
                          .station = run.station,
                          .operatorName = "ann",
                          .adapter = "simulated bench",
                          .plan = PlanTrace{.serial = run.serial,
                                            .plan = "final test",
                                            .planFile = run.planFile,
                                            .planSha256 = "00",
                                            .planRun = planRun,
                                            .step = step.step,
                                            .attempt = step.attempt,
                                            .limits = step.step.empty() ? "" : "PER at most 0.05",
                                            .lot = run.lot}};
    };
    for (const StepRun &step : run.steps) {
        // Each attempt is a run with an id of its own, so a retried step leaves two runs, told
        // apart by their attempt numbers.
        recorder.Begin(context(NewRunUuid(), step));
        // Packets are recorded for PER steps alone; the rx and link steps end with a verdict and
        // no figure.
        if (step.received >= 0) {
            campaign::PerPointResult point{.setting = {.channelMhz = 2440},
                                           .cycles = {{.cycle = 1,
                                                       .time = run.started,
                                                       .received = step.received,
                                                       .per = per::PacketErrorRate(step.received)}},
                                           .summary = {},
                                           .time = run.started};
            // Computed after the point is built, because it is derived from the cycles the point
            // already holds.
            point.summary = campaign::Summarize(point.cycles, 500);
            recorder.Cycle(point.cycles.front());
            recorder.PerPoint(point);
        }
        recorder.End({.ended = run.started, .stepVerdict = step.verdict});
    }
    // Here the run's own id is the shared plan run id, which is how the steps find their plan run.
    // Attempt 0 sets it apart from the steps, whose attempts start at 1.
    recorder.Begin(context(planRun, {"", 0, run.verdict}));
    recorder.End({.ended = run.started + std::chrono::seconds(1), .stepVerdict = run.verdict});
}

// The line's runs into `path`, with a run of no plan on the first day.
inline void RecordLine(const std::filesystem::path &path) {
    RunRecorder recorder(OpenRunStore(path));
    for (const PlanRun &run : kLine)
        Record(recorder, run);
    // No plan is set, so this run belongs to no serial, lot or plan file. It may be counted as a
    // run of no plan but must not add to the seven plan runs.
    recorder.Begin({.uuid = NewRunUuid(),
                    .command = "swb-sp",
                    .kind = "swb-sp",
                    .started = kDay1,
                    .version = "2.1.0",
                    .station = "bench-1",
                    .operatorName = "ann",
                    .adapter = "simulated bench"});
    recorder.End({.ended = kDay1});
    // Thrown rather than ignored, so a test stops in its preparation instead of comparing figures
    // from an incomplete database.
    if (!recorder.Failure().empty())
        throw std::runtime_error(recorder.Failure());
}

} // namespace kestran::results
