/*
 * Runs a list of PER settings on the boards and gathers a result for each point begun.
 * RunPerCampaign starts the run once, applies each setting, repeats RunPerCycle and hands what the
 * cycle left in the run to a CycleRecorder made anew for that point. An outcome that is not Ok
 * ends the cycles and then the points, but the point it struck still joins the results. Judge and
 * CompletePoints read the finished result.
 */
#include "campaign/PerCampaign.h"

#include "campaign/CycleRecorder.h"
#include "protocol/CommandBlock.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace kestran::campaign {

namespace {

// A list standing for "left as it is" when empty.
template <typename T> std::vector<std::optional<T>> OrUnset(const std::vector<T> &items) {
    // One unset entry makes the loop in SweepPoints run once; an empty list there would yield no
    // points at all.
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

// Counts an empty power or mode list as one, in step with OrUnset, while an empty channel list
// gives 0. For example, 40 channels, no powers and 3 modes make 120 points.
uint64_t SweepSize(size_t channels, size_t powers, size_t modes) {
    // Each factor is a list's length, so the product of three fits 64 bits.
    return uint64_t{channels} * std::max<uint64_t>(powers, 1) * std::max<uint64_t>(modes, 1);
}

Verdict Judge(const PerCampaignResult &result, double maxPer) {
    if (result.points.empty())
        return Verdict::NoFigure;
    // Worst first.
    constexpr Verdict kOrder[] = {Verdict::Fail, Verdict::NoFigure, Verdict::Incomplete};
    std::vector<Verdict> verdicts;
    for (const PerPointResult &point : result.points)
        verdicts.push_back(Judge(point.summary, maxPer));
    // Pass is not in the order: it is what remains when no point has any of these three.
    for (const Verdict worst : kOrder)
        if (std::find(verdicts.begin(), verdicts.end(), worst) != verdicts.end())
            return worst;
    return Verdict::Pass;
}

bool RunPerCycle(per::PerRun &run, const Rig &rig) {
    if (!rig.pacer.Wait(protocol::kCycleStartPeriodMs))
        return false;
    run.CycleStart(rig.context);
    // The meter ticks at least once, and the cycle is over when a tick leaves timer1 set.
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
    // The first point's time includes the start; each later one begins where the one before
    // ended.
    uint64_t elapsedMs = 0;
    std::optional<CycleRecorder> recorder;
    recorder.emplace(rig.wallClock, bench, elapsedMs, plan.keepCycles);
    result.outcome = run.Start(rig.context).outcome;
    if (!result.outcome.Ok())
        return result;
    bool withoutCount = false;
    for (const per::PerSetting &setting : plan.points) {
        // The first point uses the recorder made before the start; the reset at the end of each
        // pass leaves it empty for the later ones.
        if (!recorder)
            recorder.emplace(rig.wallClock, bench, elapsedMs, plan.keepCycles);
        result.outcome = run.Apply(rig.context, setting);
        const per::PerSetting &boards = run.BoardsSetting();
        // Without a cycle count, until interrupted.
        for (uint32_t cycle = 0; result.outcome.Ok() && cycle != plan.cyclesPerPoint; ++cycle) {
            // A cycle cut short gets no row, but the rows before it still make up the point's
            // summary.
            if (!RunPerCycle(run, rig)) {
                result.outcome = link::Outcome::Failed(link::Failure::Interrupted);
                break;
            }
            // Refers into the recorder, so the row must be used or copied before the next cycle is
            // recorded.
            const CycleRow &row = run.LastTickWithoutCount() ? recorder->WithoutCount()
                                                             : recorder->Settled(run.LastRxCount());
            withoutCount = withoutCount || !row.received;
            if (progress.cycleDone)
                progress.cycleDone(boards, row);
        }
        // Taken now and not at the last cycle's end, so time spent in a cut-short cycle counts
        // here though not in the summary's duration. If the first point ends at 60000 ms, the
        // second one's rows count on from 60000.
        elapsedMs = recorder->ElapsedMs();
        result.points.push_back({.setting = boards,
                                 .cycles = recorder->Rows(),
                                 .summary = recorder->Summary(),
                                 .time = rig.wallClock.Now(),
                                 .elapsedMs = elapsedMs});
        recorder.reset();
        if (progress.pointDone)
            progress.pointDone(result.points.back());
        if (!result.outcome.Ok())
            break;
    }
    // A cycle without a count is no measurement: the campaign did not do what it was for.
    if (result.outcome.Ok() && withoutCount)
        result.outcome = link::Outcome::Failed(link::Failure::NoCount);
    // Reached after an interrupt or a failed setting too, since those only leave the loops.
    run.Stop();
    return result;
}

// Only the last point needs checking, because the campaign ends at the first one that does not
// finish. With 20 cycles planned and 20, 20 and 7 run, the answer is 2.
size_t CompletePoints(const PerCampaignResult &result) {
    size_t complete = result.points.size();
    if (complete > 0 && result.cyclesPerPoint &&
        result.points.back().summary.CyclesRun() < *result.cyclesPerPoint)
        --complete;
    return complete;
}

} // namespace kestran::campaign
