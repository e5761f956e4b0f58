// A PER run's figures against values worked out by hand, its verdict, and how the window's
// label and the log show them.

#include "campaign/PerSummary.h"

#include "log/LogBlocks.h"
#include "per/PerRun.h"

#include <gtest/gtest.h>

#include <vector>

namespace kestran::campaign {
namespace {

std::vector<CycleRow> Rows(std::initializer_list<int32_t> counts) {
    std::vector<CycleRow> rows;
    for (const int32_t count : counts)
        rows.push_back({.cycle = static_cast<uint32_t>(rows.size() + 1),
                        .received = count,
                        .per = per::PacketErrorRate(count)});
    return rows;
}

TEST(PerSummaryTest, FiguresOfCompleteCyclesAsWorkedOutByHand) {
    // Cycle PERs 0, 0.01, 0.5 and -0.001 (one packet more than the burst).
    const PerSummary summary = Summarize(Rows({1000, 990, 500, 1001}), 13200);
    EXPECT_EQ(summary.cycles, 4u);
    EXPECT_EQ(summary.packetsSent, 4000u);
    EXPECT_EQ(summary.packetsReceived, 3491);
    EXPECT_EQ(summary.durationMs, 13200u);
    ASSERT_TRUE(summary.per);
    EXPECT_DOUBLE_EQ(summary.per->overall, 509.0 / 4000.0); // 0.12725
    EXPECT_DOUBLE_EQ(summary.per->mean, 0.509 / 4.0);
    EXPECT_EQ(summary.per->min, -0.001);
    EXPECT_EQ(summary.per->max, 0.5);
}

// Cycles of one burst each: their mean PER is the overall PER, to the last bit, so that one
// figure is never written two ways (0.11266666666666666 and 0.11266666666666665).
TEST(PerSummaryTest, TheMeanOfTheCyclesIsTheOverallPerExactly) {
    for (const auto &counts : {Rows({887, 887, 888}), Rows({1, 2, 3, 4, 5, 6, 7}),
                               Rows({999, 998, 997, 996, 995, 994, 993, 992, 991, 990})}) {
        const PerSummary summary = Summarize(counts, 0);
        ASSERT_TRUE(summary.per);
        EXPECT_EQ(summary.per->mean, summary.per->overall);
    }
}

TEST(PerSummaryTest, CountsFarOffTheBurstAreTakenAsRead) {
    // A count read as -1 (FF FF FF FF) and one far above the burst: nothing is clamped and
    // the sums do not overflow.
    const PerSummary summary = Summarize(Rows({-1, INT32_MAX, INT32_MAX}), 0);
    EXPECT_EQ(summary.packetsReceived, 2 * int64_t{INT32_MAX} - 1);
    EXPECT_EQ(summary.per->max, 1.001);
    EXPECT_LT(summary.per->overall, -1000.0);
}

TEST(PerSummaryTest, WithoutACompleteCycleThereIsNoFigureAndNoPass) {
    const PerSummary summary = Summarize({}, 2500);
    EXPECT_EQ(summary.cycles, 0u);
    EXPECT_EQ(summary.packetsSent, 0u);
    EXPECT_FALSE(summary.per);
    EXPECT_EQ(Judge(summary, 1.0), Verdict::NoFigure);
}

TEST(PerSummaryTest, TheVerdictPassesAPerAtMostTheLimit) {
    struct Case {
        double limit;
        Verdict verdict;
    };
    const PerSummary summary = Summarize(Rows({1000, 990, 500, 1001}), 0); // PER 0.12725
    for (const Case &c : {Case{0.2, Verdict::Pass}, Case{0.12725, Verdict::Pass},
                          Case{0.1272, Verdict::Fail}, Case{0.0, Verdict::Fail}}) {
        SCOPED_TRACE(c.limit);
        EXPECT_EQ(Judge(summary, c.limit), c.verdict);
    }
}

TEST(PerSummaryTest, PerTextKeepsSixSignificantDigitsWithoutAnExponent) {
    struct Case {
        double per;
        char separator;
        const char *text;
    };
    for (const Case &c :
         {Case{0.0, '.', "0"}, Case{0.12725, '.', "0.12725"},
          Case{per::PacketErrorRate(999), ',', "0,001"}, Case{1.0 / 3.0, '.', "0.333333"},
          Case{0.0000001, '.', "0.0000001"}, Case{-0.001, '.', "-0.001"}, Case{1.0, ',', "1"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PerText(c.per, c.separator), c.text);
    }
}

TEST(PerSummaryTest, TheFieldsOfTheLabelAndTheLogBlock) {
    const PerSummary summary = Summarize(Rows({1000, 990, 500, 1001}), 13250);
    using Fields = std::vector<SummaryField>;
    const Fields figures = {
        {"cycles", "4"},    {"packets sent", "4000"}, {"packets received", "3491"},
        {"PER", "0,12725"}, {"PER mean", "0,12725"},  {"PER min", "-0,001"},
        {"PER max", "0,5"}, {"duration", "13,25 s"}};
    EXPECT_EQ(SummaryFields(summary, std::nullopt, ','), figures);

    Fields limited = figures;
    limited.push_back({"verdict", "fail, PER above 0,1"});
    EXPECT_EQ(SummaryFields(summary, 0.1, ','), limited);
    limited.back() = {"verdict", "pass, PER at most 0,2"};
    EXPECT_EQ(SummaryFields(summary, 0.2, ','), limited);

    const Fields none = {{"cycles", "0"},     {"packets sent", "0"}, {"packets received", "0"},
                         {"PER", "none"},     {"PER mean", "none"},  {"PER min", "none"},
                         {"PER max", "none"}, {"duration", "0 s"},   {"verdict", "no figure"}};
    EXPECT_EQ(SummaryFields(Summarize({}, 0), 0.05, '.'), none);
}

TEST(PerSummaryTest, TheLogBlockFramesTheFieldsInTheLogsStyle) {
    log::LineLog log;
    AddSummaryBlock(log, Summarize(Rows({1000, 998}), 6600), 0.01, '.');
    const std::string banner(log::kBanner);
    // Every line but the title has a prefix of its own: none reads as the meter's "@ PER:".
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{
                  banner, "@ PER summary", "@ summary cycles:2", "@ summary packets sent:2000",
                  "@ summary packets received:1998", "@ summary PER:0.001",
                  "@ summary PER mean:0.001", "@ summary PER min:0", "@ summary PER max:0.002",
                  "@ summary duration:6.6 s", "@ summary verdict:pass, PER at most 0.01", banner}));
}

// Cycles whose count was not read are counted apart and are in no figure; a figure over
// fewer cycles than ran does not pass.
TEST(PerSummaryTest, CyclesWithoutACountAreInNoFigureAndNoPass) {
    const auto withoutCount = [](uint32_t cycle) {
        CycleRow row;
        row.cycle = cycle;
        return row;
    };
    std::vector<CycleRow> rows = Rows({1000, 990});
    rows.insert(rows.begin() + 1, withoutCount(2));
    rows.push_back(withoutCount(4));
    const PerSummary summary = Summarize(rows, 9000);
    EXPECT_EQ(summary.cycles, 2u);
    EXPECT_EQ(summary.cyclesWithoutCount, 2u);
    EXPECT_EQ(summary.CyclesRun(), 4u);
    EXPECT_EQ(summary.packetsSent, 2000u);
    EXPECT_EQ(summary.packetsReceived, 1990);
    ASSERT_TRUE(summary.per);
    EXPECT_DOUBLE_EQ(summary.per->overall, 0.005);
    EXPECT_EQ(summary.per->min, 0.0);
    EXPECT_EQ(summary.per->max, per::PacketErrorRate(990));

    EXPECT_EQ(Judge(summary, 0.01), Verdict::Incomplete);
    EXPECT_EQ(Judge(summary, 0.001), Verdict::Fail);
    EXPECT_EQ(Judge(Summarize(std::vector<CycleRow>(3), 0), 1.0), Verdict::NoFigure);

    const std::vector<SummaryField> fields = SummaryFields(summary, 0.01, '.');
    ASSERT_GE(fields.size(), 2u);
    EXPECT_EQ(fields[fields.size() - 2], (SummaryField{"cycles without a count", "2"}));
    EXPECT_EQ(fields.back(),
              (SummaryField{"verdict", "incomplete, PER at most 0.01 over 2 of 4 cycles"}));
    EXPECT_EQ(VerdictName(Verdict::Incomplete), "incomplete");
}

} // namespace
} // namespace kestran::campaign
