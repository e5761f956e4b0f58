/*
 * Turns the results of plan steps into a verdict and a reason the operator can read. Fail means
 * the device was measured or checked and fell short, Error that no sound judgement was possible.
 * The checks run in order and the first that applies returns, so a reason names one problem even
 * when several exist.
 */
#include "plan/Judge.h"

#include "campaign/PerSummary.h"
#include "plan/StrictIni.h"

namespace kestran::plan {

namespace {

std::string PointText(const per::PerSetting &setting) {
    return setting.channelMhz ? " at " + std::to_string(*setting.channelMhz) + " MHz"
                              : std::string();
}

} // namespace

Judgement JudgeOutcome(const link::Outcome &outcome) {
    using link::Failure;
    switch (outcome.Why()) {
    case Failure::None:
        return {};
    case Failure::ReadBackMismatch:
    case Failure::Timeout:
    case Failure::EraseError:
    case Failure::IdMismatch:
        return {StepVerdict::Fail, std::string(link::FailureText(outcome.Why()))};
    // Whatever is not listed above becomes an Error, so a new Failure value that should count
    // against the device needs its own case.
    default:
        return {StepVerdict::Error, std::string(link::FailureText(outcome.Why()))};
    }
}

Judgement JudgePerPoint(const campaign::PerPointResult &point, const PerLimit &limit) {
    const campaign::PerSummary &summary = point.summary;
    const std::string at = PointText(point.setting);
    // Comes before the figure is looked at: one cycle without a count makes the point an Error,
    // however good the PER of the others.
    if (summary.cyclesWithoutCount > 0)
        return {StepVerdict::Error,
                std::to_string(summary.cyclesWithoutCount) + " cycles without a count" + at};
    if (!summary.per)
        return {StepVerdict::Error, "no PER figure" + at + ": no complete cycle"};
    const double per = summary.per->overall;
    const std::string figure = "PER " + FigureText(per) + at;
    // The maximum is tested before the marginal limit, otherwise a PER above both would be only
    // Marginal. With a maximum of 0.1 and a marginal limit of 0.05, 0.2 fails, and 0.07 or exactly
    // 0.1 is Marginal. A limit that is not set is skipped.
    if (limit.max && per > *limit.max)
        return {StepVerdict::Fail, figure + " above " + FigureText(*limit.max)};
    if (limit.marginal && per > *limit.marginal)
        return {StepVerdict::Marginal,
                figure + " above the marginal " + FigureText(*limit.marginal)};
    return {StepVerdict::Pass, figure};
}

Judgement JudgeRxPoint(const campaign::RxPoint &point, const RssiLimit &rssi,
                       const RxCountLimit &rxCount) {
    const std::string at = " at " + std::to_string(point.channelMhz) + " MHz";
    if (!point.outcome.Ok()) {
        Judgement failed = JudgeOutcome(point.outcome);
        failed.why += at;
        return failed;
    }
    // A limit with no reading to hold against it is an Error, not a pass; without a limit the
    // missing reading is let through.
    if ((rssi.minDbm || rssi.maxDbm) && !point.rssiDbm)
        return {StepVerdict::Error, "no RSSI read" + at};
    if (rxCount.minPackets && !point.rxCount)
        return {StepVerdict::Error, "no RX count read" + at};
    if (point.rssiDbm) {
        const double dbm = *point.rssiDbm;
        const std::string figure = "RSSI " + FigureText(dbm) + " dBm" + at;
        // Both bounds are inclusive: with a minimum of -90 dBm, -90 passes and -95 fails.
        if (rssi.minDbm && dbm < *rssi.minDbm)
            return {StepVerdict::Fail, figure + " below " + FigureText(*rssi.minDbm) + " dBm"};
        if (rssi.maxDbm && dbm > *rssi.maxDbm)
            return {StepVerdict::Fail, figure + " above " + FigureText(*rssi.maxDbm) + " dBm"};
    }
    // The count can be dereferenced here because a missing one under this limit has already
    // returned above.
    if (rxCount.minPackets && *point.rxCount < *rxCount.minPackets)
        return {StepVerdict::Fail, "RX count " + std::to_string(*point.rxCount) + at + " below " +
                                       FigureText(*rxCount.minPackets) + " packets"};
    // A pass says what it read, as a PER point's does.
    std::string read;
    if (point.rssiDbm)
        read = "RSSI " + FigureText(*point.rssiDbm) + " dBm";
    if (point.rxCount)
        read +=
            (read.empty() ? "" : ", ") + std::string("RX count ") + std::to_string(*point.rxCount);
    // With neither reading the text stays empty, rather than naming a channel with nothing read at
    // it.
    return {StepVerdict::Pass, read.empty() ? std::string() : read + at};
}

} // namespace kestran::plan
