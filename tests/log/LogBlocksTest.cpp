/*
 * Pins the exact lines that the banner, step-block and title helpers append to a LineLog, and
 * shows that the log gives lines back in the order they came until it is cleared. The block tests
 * compare whole vectors, so an extra, missing or trimmed line fails them.
 */
#include "log/LogBlocks.h"

#include <gtest/gtest.h>

namespace kestran::log {
namespace {

using Lines = std::vector<std::string>;

const std::string kStars(48, '*');

TEST(LogBlocks, BannerIsFortyEightAsterisks) {
    LineLog log;
    AddBanner(log);
    EXPECT_EQ(log.Lines(), Lines{kStars});
    EXPECT_EQ(std::string(kBanner), kStars);
}

TEST(LogBlocks, StepBlockAddsExactlyThreeLines) {
    LineLog log;
    // The earlier line shows that a block appends and does not clear. Two blocks in a row keep
    // both of their banners, so two banners meet in the middle: 1 + 3 + 3 = 7 lines.
    log.Append("before");
    AddStepBlock(log, "@Start Test Command");
    AddStepBlock(log, "@ Set Channel:2402");
    EXPECT_EQ(log.Lines(), (Lines{"before", kStars, "@Start Test Command", kStars, kStars,
                                  "@ Set Channel:2402", kStars}));
}

TEST(LogBlocks, TitleBlockKeepsTheTitleBlanks) {
    LineLog log;
    const std::string title = std::string(29, ' ') + "Set  Output High" + std::string(17, ' ');
    AddTitleBlock(log, title);
    EXPECT_EQ(log.Lines(), (Lines{kStars, title, kStars}));
}

TEST(LogBlocks, ParameterTitle) {
    LineLog log;
    AddParameterTitle(log);
    EXPECT_EQ(
        log.Lines(),
        (Lines{kStars, std::string(29, ' ') + "Set Parameter" + std::string(18, ' '), kStars}));
}

TEST(LineLog, KeepsEveryLineInOrder) {
    LineLog log;
    for (int n = 0; n < 100000; ++n)
        log.Append(std::to_string(n));
    ASSERT_EQ(log.Lines().size(), 100000u);
    EXPECT_EQ(log.Lines().front(), "0");
    EXPECT_EQ(log.Lines().back(), "99999");
    log.Clear();
    EXPECT_TRUE(log.Lines().empty());
}

} // namespace
} // namespace kestran::log
