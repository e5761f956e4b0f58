/*
 * Turns the way a runner process ended into one verdict for the station, and that verdict into the
 * words shown large. The exit status decides first; the plan's own verdict serves just to tell
 * marginal from pass or fail. The words for a board's verdict come from the plan code, so the two
 * texts cannot drift apart.
 */
#include "app/station/PlanVerdict.h"

#include "commandline/ExitStatus.h"
#include "plan/PlanEvent.h"

#include <csignal>

namespace kestran::app {

namespace {

constexpr int kExitSigint = commandline::kExitSignalBase + SIGINT;
constexpr int kExitSigterm = commandline::kExitSignalBase + SIGTERM;

} // namespace

PlanVerdict VerdictOf(bool exited, int status, std::optional<plan::StepVerdict> planVerdict) {
    if (!exited)
        return PlanVerdict::RunnerFailed;
    // An absent verdict compares unequal to Marginal, so kExitOk without one gives Pass and
    // kExitFailure gives Fail.
    const bool marginal = planVerdict == plan::StepVerdict::Marginal;
    switch (status) {
    case commandline::kExitOk:
        return marginal ? PlanVerdict::Marginal : PlanVerdict::Pass;
    case commandline::kExitFailure:
        return marginal ? PlanVerdict::Marginal : PlanVerdict::Fail;
    case commandline::kExitBenchError:
        return PlanVerdict::BenchError;
    case commandline::kExitUsage:
    case commandline::kExitProfiles:
        return PlanVerdict::Refused;
    case commandline::kExitWrite:
        return PlanVerdict::NotRecorded;
    case kExitSigint:
    case kExitSigterm:
        return PlanVerdict::Interrupted;
    // Another signal or an unknown status is put down to the runner, not to the board.
    default:
        return PlanVerdict::RunnerFailed;
    }
}

QString VerdictText(PlanVerdict verdict) {
    // The board's verdict in the runner's words.
    const auto said = [](std::optional<plan::StepVerdict> board) {
        return QString::fromStdString(plan::PlanVerdictText(board));
    };
    switch (verdict) {
    case PlanVerdict::Pass:
        return said(plan::StepVerdict::Pass);
    case PlanVerdict::Marginal:
        return said(plan::StepVerdict::Marginal);
    case PlanVerdict::Fail:
        return said(plan::StepVerdict::Fail);
    case PlanVerdict::BenchError:
        return said(plan::StepVerdict::Error);
    case PlanVerdict::Interrupted:
        return said(std::nullopt);
    case PlanVerdict::Refused:
        return QStringLiteral("plan refused");
    case PlanVerdict::NotRecorded:
        return QStringLiteral("not recorded");
    case PlanVerdict::RunnerFailed:
        // Leaves the switch for the return below, which also answers a value outside the enum.
        break;
    }
    return QStringLiteral("the runner failed");
}

} // namespace kestran::app
