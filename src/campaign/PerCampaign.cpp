#include "campaign/PerCampaign.h"

#include "campaign/CycleRecorder.h"
#include "protocol/CommandBlock.h"

#include <optional>

namespace kestran::campaign {

namespace {

// A list standing for "left as it is" when empty.
template <typename T> std::vector<std::optional<T>> OrUnset(const std::vector<T> &items) {
    if (items.empty())
        return {std::nullopt};
    return {items.begin(), items.end()};
}

} // namespace

std::vector<per::PerSetting> SweepPoints(const std::vector<int32_t> &channels,
                                         const std::vector<per::ListItem> &powers,
                                         const std::vector<per::ListItem> &modes) {
    std::vector<per::PerSetting> points;
    for (const std::optional<per::ListItem> &mode : OrUnset(modes))
        for (const std::optional<per::ListItem> &power : OrUnset(powers))
            for (const int32_t channel : channels)
                points.push_back({.channelMhz = channel, .power = power, .mode = mode});
    return points;
}

Verdict Judge(const PerCampaignResult &result, double maxPer) {
    if (result.points.empty())
        return Verdict::NoFigure;
    Verdict worst = Verdict::Pass;
    for (const PerPointResult &point : result.points) {
        const Verdict verdict = Judge(point.summary, maxPer);
        if (verdict == Verdict::Fail)
            return verdict;
        if (verdict == Verdict::NoFigure)
            worst = verdict;
    }
    return worst;
}

bool RunPerCycle(per::PerRun &run, const Rig &rig) {
    if (!rig.pacer.Wait(protocol::kCycleStartPeriodMs))
        return false;
    run.CycleStart(rig.context);
    do {
        if (!rig.pacer.Wait(protocol::kMeterPeriodMs))
            return false;
        run.MeterTick(rig.context, rig.decimalSeparator);
    } while (!run.Timers().timer1);
    return true;
}

PerCampaignResult RunPerCampaign(const Rig &rig, per::PerRun &run, const PerPlan &plan,
                                 const PerProgress &progress) {
    platform::Clock &bench = rig.context.bench.clock;
    PerCampaignResult result;
    result.info = {rig.context.profile.file_name, rig.wallClock.Now()};
    result.cyclesPerPoint = plan.cyclesPerPoint;
    if (plan.points.empty())
        return result;
    const uint32_t origin = bench.Tick();
    // The first point's time includes the start.
    std::optional<CycleRecorder> recorder;
    recorder.emplace(rig.wallClock, bench, origin);
    result.outcome = run.Start(rig.context).outcome;
    if (!result.outcome.Ok())
        return result;
    for (const per::PerSetting &setting : plan.points) {
        if (!recorder)
            recorder.emplace(rig.wallClock, bench, origin);
        result.outcome = run.Apply(rig.context, setting);
        const per::PerSetting &boards = run.BoardsSetting();
        // Without a cycle count, until interrupted.
        for (uint32_t cycle = 0; result.outcome.Ok() && cycle != plan.cyclesPerPoint; ++cycle) {
            if (!RunPerCycle(run, rig)) {
                result.outcome = link::Outcome::Failed(link::Failure::Interrupted);
                break;
            }
            const CycleRow &row = recorder->Settled(run.LastRxCount());
            if (progress.cycleDone)
                progress.cycleDone(boards, row);
        }
        result.points.push_back({.setting = boards,
                                 .cycles = recorder->Rows(),
                                 .summary = recorder->Summary(),
                                 .time = rig.wallClock.Now(),
                                 .elapsedMs = bench.Tick() - origin});
        recorder.reset();
        if (progress.pointDone)
            progress.pointDone(result.points.back());
        if (!result.outcome.Ok())
            break;
    }
    run.Stop();
    return result;
}

size_t CompletePoints(const PerCampaignResult &result) {
    size_t complete = result.points.size();
    if (complete > 0 && result.cyclesPerPoint &&
        result.points.back().summary.cycles < *result.cyclesPerPoint)
        --complete;
    return complete;
}

} // namespace kestran::campaign
