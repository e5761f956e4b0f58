/*
 * Checks how measured results become a verdict with a reason a person can read. The points are
 * built by hand, so each expectation rests on the figures written beside it. PER points, RX points
 * and bare link outcomes each go through a judge function of their own, and the last test fixes
 * how two verdicts combine into one.
 */
#include "plan/Judge.h"

#include <gtest/gtest.h>

namespace kestran::plan {
namespace {

// Without a figure the point also gets zero cycles, which is how a setting with no complete cycle
// looks to the judge. withoutCount is set apart from per, so a point can carry a good figure and
// still have cycles that gave no count.
campaign::PerPointResult Point(std::optional<double> per, uint32_t withoutCount = 0) {
    campaign::PerPointResult point;
    point.setting.channelMhz = 2402;
    point.summary.cycles = per ? 10 : 0;
    point.summary.cyclesWithoutCount = withoutCount;
    // The four figures get the same value, so the expectations don't depend on which of them the
    // judge reads.
    if (per)
        point.summary.per = campaign::PerFigures{*per, *per, *per, *per};
    return point;
}

TEST(JudgeTest, APerPointIsJudgedAgainstItsMaximumAndItsMarginalBand) {
    const PerLimit limit{0.05, 0.03};
    struct Case {
        campaign::PerPointResult point;
        StepVerdict verdict;
        std::string why;
    };
    const Case cases[] = {
        {Point(0.02), StepVerdict::Pass, "PER 0.02 at 2402 MHz"},
        {Point(0.03), StepVerdict::Pass, "PER 0.03 at 2402 MHz"},
        {Point(0.035), StepVerdict::Marginal, "PER 0.035 at 2402 MHz above the marginal 0.03"},
        {Point(0.05), StepVerdict::Marginal, "PER 0.05 at 2402 MHz above the marginal 0.03"},
        {Point(0.051), StepVerdict::Fail, "PER 0.051 at 2402 MHz above 0.05"},
        {Point(0.01, 2), StepVerdict::Error, "2 cycles without a count at 2402 MHz"},
        {Point(std::nullopt), StepVerdict::Error, "no PER figure at 2402 MHz: no complete cycle"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        const Judgement judged = JudgePerPoint(c.point, limit);
        EXPECT_EQ(judged.verdict, c.verdict);
        EXPECT_EQ(judged.why, c.why);
    }
    EXPECT_EQ(JudgePerPoint(Point(0.9), {}).verdict, StepVerdict::Pass); // no limit given
}

// The same point is changed as the test goes on, so the order of the lines matters.
TEST(JudgeTest, AnRxPointFailsOutsideItsLimitsAndIsAnErrorWithoutItsReading) {
    campaign::RxPoint point;
    point.channelMhz = 2440;
    point.rssiDbm = -75;
    point.rxCount = 900;
    EXPECT_EQ(JudgeRxPoint(point, {-80, -20}, {800}).verdict, StepVerdict::Pass);
    EXPECT_EQ(JudgeRxPoint(point, {-70, -20}, {}).why, "RSSI -75 dBm at 2440 MHz below -70 dBm");
    // Only the upper bound is given, and -75 lies above -80.
    EXPECT_EQ(JudgeRxPoint(point, {std::nullopt, -80}, {}).verdict, StepVerdict::Fail);
    EXPECT_EQ(JudgeRxPoint(point, {}, {1000}).why, "RX count 900 at 2440 MHz below 1000 packets");
    // A missing RSSI is an error just where a limit asks for it; without limits the point passes.
    point.rssiDbm.reset();
    EXPECT_EQ(JudgeRxPoint(point, {-80, -20}, {}).verdict, StepVerdict::Error);
    EXPECT_EQ(JudgeRxPoint(point, {}, {}).verdict, StepVerdict::Pass); // nothing asked of it
    // A failed outcome counts even with no limits, though the same point passed one line earlier.
    point.outcome = link::Outcome::Failed(link::Failure::CallFailed);
    EXPECT_EQ(JudgeRxPoint(point, {}, {}).verdict, StepVerdict::Error);
}

TEST(JudgeTest, ABoardThatMisbehavesFailsAndABenchThatCannotAskIsAnError) {
    using link::Failure;
    for (const Failure failure :
         {Failure::ReadBackMismatch, Failure::Timeout, Failure::EraseError, Failure::IdMismatch})
        EXPECT_EQ(JudgeOutcome(link::Outcome::Failed(failure)).verdict, StepVerdict::Fail)
            << link::FailureText(failure);
    for (const Failure failure :
         {Failure::AdapterNotFound, Failure::NoSwireSlave, Failure::CallFailed,
          Failure::NoUsbDevice, Failure::NoTxBoard, Failure::RxBoardSilent, Failure::NoCount})
        EXPECT_EQ(JudgeOutcome(link::Outcome::Failed(failure)).verdict, StepVerdict::Error)
            << link::FailureText(failure);
    EXPECT_EQ(JudgeOutcome({}).verdict, StepVerdict::Pass);
}

// The ranking from best to worst is Pass, Marginal, Error, Fail.
TEST(JudgeTest, AFailOutweighsABenchErrorWhichOutweighsAMarginalReading) {
    EXPECT_EQ(Worse(StepVerdict::Error, StepVerdict::Fail), StepVerdict::Fail);
    EXPECT_EQ(Worse(StepVerdict::Marginal, StepVerdict::Error), StepVerdict::Error);
    EXPECT_EQ(Worse(StepVerdict::Pass, StepVerdict::Marginal), StepVerdict::Marginal);
    const Judgement first{StepVerdict::Marginal, "first"};
    // On a tie the first judgement stays, so the reason shown is that of the earlier finding.
    EXPECT_EQ(Worse(first, {StepVerdict::Marginal, "second"}).why, "first");
    for (const StepVerdict verdict :
         {StepVerdict::Pass, StepVerdict::Marginal, StepVerdict::Error, StepVerdict::Fail})
        EXPECT_EQ(VerdictNamed(VerdictName(verdict)), verdict);
}

} // namespace
} // namespace kestran::plan
