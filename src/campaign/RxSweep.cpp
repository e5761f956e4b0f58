/*
 * Reads the received packet count and the signal strength on each planned channel in turn.
 * RunRxSweep hands a channel to ReadChannel, which fills the point and tells through Step how it
 * ended; the point is then stamped, kept and reported. The first failure or interrupt ends the
 * sweep.
 */
#include "campaign/RxSweep.h"

#include "platform/NumberFormat.h"
#include "rf/RadioSettings.h"
#include "rf/RxCommands.h"

namespace kestran::campaign {

namespace {

enum class Step { Done, Failed, Interrupted };

// One channel's steps into `point`, until one fails.
Step ReadChannel(const Rig &rig, const RxSweepPlan &plan, RxPoint &point) {
    const link::CommandContext &context = rig.context;
    point.outcome = rf::SetChannel(context, platform::DecimalText(point.channelMhz));
    if (!point.outcome.Ok())
        return Step::Failed;
    point.outcome = rf::RxTest(context, plan.pa);
    if (!point.outcome.Ok())
        return Step::Failed;
    // The outcome is still Ok from RxTest at this point, so only the returned Step tells the
    // caller of the interrupt.
    if (!rig.pacer.Wait(plan.listenMs))
        return Step::Interrupted;
    const rf::Reading count = rf::ReadRxCount(context);
    point.outcome = count.outcome;
    if (!point.outcome.Ok())
        return Step::Failed;
    // Stored before the RSSI is read, so a point whose RSSI reading fails still carries its count.
    point.rxCount = count.value;
    const rf::Reading rssi = rf::ReadRssi(context);
    point.outcome = rssi.outcome;
    point.rssiDbm = rssi.value;
    return point.outcome.Ok() ? Step::Done : Step::Failed;
}

} // namespace

RxSweepResult RunRxSweep(const Rig &rig, const RxSweepPlan &plan,
                         const std::function<void(const RxPoint &)> &pointDone) {
    RxSweepResult result;
    result.info = {rig.context.profile.file_name, rig.wallClock.Now()};
    result.listenMs = plan.listenMs;
    platform::ElapsedTime sinceBegin(rig.context.bench.clock);
    for (const int32_t channel : plan.channels) {
        RxPoint point;
        point.channelMhz = channel;
        const Step step = ReadChannel(rig, plan, point);
        if (step == Step::Interrupted) {
            result.outcome = link::Outcome::Failed(link::Failure::Interrupted);
            break;
        }
        point.time = rig.wallClock.Now();
        point.elapsedMs = sinceBegin.Milliseconds();
        result.points.push_back(point);
        // Called before the failure check below, so a failed point is reported too. The reference
        // is to the vector's element, which a later push_back may move.
        if (pointDone)
            pointDone(result.points.back());
        if (step == Step::Failed) {
            result.outcome = point.outcome;
            break;
        }
    }
    return result;
}

} // namespace kestran::campaign
