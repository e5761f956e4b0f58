// A report's statistics: limits read back from their texts, Cp and Cpk with their intervals,
// and the run rules of a control chart.

#include "results/report/Capability.h"
#include "results/report/ControlChart.h"
#include "results/report/FigureLimits.h"

#include <gtest/gtest.h>

namespace kestran::results {
namespace {

// A limits text may hold several parts divided by semicolons, each naming its figure. The marginal
// bound is not a limit: 0.05 is taken from the first case and 0.03 is left out.
TEST(FigureLimitsText, EachFigureFindsItsOwnLimits) {
    struct Case {
        const char *text;
        const char *figure;
        // Lower limit first, then upper, with an empty end where the text gives one side. No value
        // at all means the text has no usable limits for the figure.
        std::optional<FigureLimits> limits;
    };
    // Parts that repeat the same limits agree and give them once, as the last case shows with
    // another figure's part between them.
    const Case cases[] = {
        {"PER at most 0.05, marginal above 0.03", "PER", FigureLimits{std::nullopt, 0.05}},
        {"PER marginal above 0.03", "PER", std::nullopt},
        {"RSSI -75 to -20 dBm; RX count at least 400 packets", "RSSI", FigureLimits{-75, -20}},
        {"RSSI -75 to -20 dBm; RX count at least 400 packets", "RX count",
         FigureLimits{400, std::nullopt}},
        {"RSSI at least -80 dBm", "RSSI", FigureLimits{-80, std::nullopt}},
        {"RSSI at most -10 dBm", "RSSI", FigureLimits{std::nullopt, -10}},
        {"ID read back as written", "PER", std::nullopt},
        {"", "RSSI", std::nullopt},
        // Points judged by different limits: none of them is the figure's.
        {"PER at most 0.05; PER at most 0.2", "PER", std::nullopt},
        {"PER at most 0.05; RSSI at least -80 dBm; PER at most 0.05", "PER",
         FigureLimits{std::nullopt, 0.05}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LimitsOfFigure(c.text, c.figure), c.limits) << c.text << " / " << c.figure;
}

TEST(CapabilityFigures, CpAndCpkWithTheirIntervals) {
    // 30 values, mean 3, sd 1 within 0 to 6: Cp 1 (chi-square 16.05 and 45.72 of 29 degrees),
    // Cpk 1 (Bissell: +- 0.2837).
    const Capability centred = CapabilityOf(30, 3, 1, FigureLimits{0, 6});
    ASSERT_TRUE(centred.cp && centred.cpk);
    // (6 - 0) / (6 * 1) = 1. The interval's ends are the square roots of chi-square over degrees
    // of freedom: 16.05 / 29 gives 0.7439 and 45.72 / 29 gives 1.2556.
    EXPECT_DOUBLE_EQ(centred.cp->value, 1);
    EXPECT_NEAR(centred.cp->low, 0.7439, 0.003);
    EXPECT_NEAR(centred.cp->high, 1.2556, 0.003);
    EXPECT_DOUBLE_EQ(centred.cpk->value, 1);
    // The half width is 1.96 * sqrt(1 / (9 * 30) + 1 / (2 * 29)) = 0.2837, taken to both sides of
    // 1.
    EXPECT_NEAR(centred.cpk->low, 0.7163, 0.0005);
    EXPECT_NEAR(centred.cpk->high, 1.2837, 0.0005);
    // Off centre: the nearer limit.
    EXPECT_DOUBLE_EQ(CapabilityOf(30, 4, 1, FigureLimits{0, 6}).cpk->value, 2.0 / 3);
    // One limit: Cpk against it, no Cp.
    const Capability upper = CapabilityOf(10, 0.02, 0.01, FigureLimits{std::nullopt, 0.05});
    EXPECT_FALSE(upper.cp);
    ASSERT_TRUE(upper.cpk);
    // (0.05 - 0.02) / (3 * 0.01) is 1 on paper, but these decimals have no exact binary form,
    // hence the tolerance.
    EXPECT_NEAR(upper.cpk->value, 1, 1e-12);
    // An empty reason goes with a result, even when Cp is missing for want of a second limit.
    EXPECT_EQ(upper.none, "");
}

TEST(CapabilityFigures, WithoutALimitOrASpreadThereIsNone) {
    struct Case {
        int64_t count;
        double sd;
        std::optional<FigureLimits> limits;
        const char *none;
    };
    // Limits with both ends empty count as no limit, the same as none given. A single value also
    // has sd 0, yet gets its own reason, so the count has to be looked at before the spread.
    const Case cases[] = {
        {30, 1, std::nullopt, "no limit"},
        {30, 1, FigureLimits{}, "no limit"},
        {1, 0, FigureLimits{0, 6}, "one value: no spread"},
        {5, 0, FigureLimits{0, 6}, "no spread: every value the same"},
    };
    for (const Case &c : cases) {
        const Capability capability = CapabilityOf(c.count, 3, c.sd, c.limits);
        EXPECT_EQ(capability.none, c.none);
        EXPECT_FALSE(capability.cp || capability.cpk) << c.none;
    }
}

TEST(ControlChartRules, EachRuleFlagsTheValueThatBreaksIt) {
    struct Case {
        const char *name;
        std::vector<double> values;
        // The calm values take indices 0 to 19, so a tail starts at 20.
        size_t flagged; // the value's index
        const char *rules;
    };
    // Alternating 9 and 11: mean moving range 2, sigma 1.773 about 10.
    std::vector<double> calm;
    // Starts at 9 and ends at 11, which makes the first moving range of a tail its distance from
    // 11.
    for (int i = 0; i < 20; ++i)
        calm.push_back(i % 2 ? 11 : 9);
    // The limits are computed from calm and tail together, so a tail moves them. With 22 added,
    // the mean is 10.57 and the mean moving range 2.45, which puts the upper limit near 17.09.
    const auto with = [&](std::vector<double> tail) {
        std::vector<double> values = calm;
        values.insert(values.end(), tail.begin(), tail.end());
        return values;
    };
    // Each tail is kept within the bounds of the other rules. Four values of 13 lie between 1
    // sigma (12.04) and 2 sigma (13.58) of their chart. In the last case the 11 before the tail is
    // above the centre of 10.14 too, so index 27 is not the first to end eight on one side.
    const Case cases[] = {
        {"beyond 3 sigma", with({22}), 20, "1"},
        {"two of three beyond 2 sigma", with({15, 10, 15}), 22, "2"},
        {"four of five beyond 1 sigma", with({13, 13, 13, 13}), 23, "3"},
        {"eight on one side", with({10.5, 10.5, 10.5, 10.5, 10.5, 10.5, 10.5, 10.5}), 27, "4"},
    };
    for (const Case &c : cases) {
        const ControlChart chart = ControlChartOf(c.values);
        ASSERT_EQ(chart.rules.size(), c.values.size()) << c.name;
        EXPECT_EQ(chart.rules[c.flagged], c.rules) << c.name;
        // The calm values must stay unflagged even under the limits the tail has moved.
        for (size_t i = 0; i < 20; ++i)
            EXPECT_EQ(chart.rules[i], "") << c.name << " at " << i;
    }
    // With no spread the limits fall on the values themselves, and a value on a limit is not
    // beyond it. Three values have two moving ranges.
    const ControlChart still = ControlChartOf({5, 5, 5});
    EXPECT_EQ(still.rules, (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(still.movingRanges, (std::vector<double>{0, 0}));
}

TEST(ControlChartRules, LimitsFromTheMeanMovingRange) {
    // All three moving ranges are 2, so sigma is 2 / 1.128 = 1.773 and the limits are about 4.68
    // and 15.32.
    const ControlChart chart = ControlChartOf({9, 11, 9, 11});
    EXPECT_DOUBLE_EQ(chart.center, 10);
    EXPECT_DOUBLE_EQ(chart.rangeCenter, 2);
    EXPECT_DOUBLE_EQ(chart.rangeUpper, 3.267 * 2);
    EXPECT_DOUBLE_EQ(chart.upper, 10 + 3 * 2 / 1.128);
    EXPECT_DOUBLE_EQ(chart.lower, 10 - 3 * 2 / 1.128);
    // An empty series gives an empty chart and no division by its count.
    EXPECT_TRUE(ControlChartOf({}).rules.empty());
}

} // namespace
} // namespace kestran::results
