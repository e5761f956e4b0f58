// The benchmarks' figures of kestran-cli are the runner's own, whatever the size of the
// benchmark program that runs it: a child forked from a large program is charged with that
// program's memory.

#include "CliProcess.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace kestran::bench {
namespace {

TEST(CliMeasureTest, ThePeakMemoryIsTheRunnersOwn) {
    // Far more than the runner itself takes (about 11 MB unrecorded), touched so that it is
    // resident.
    constexpr size_t kHeldBytes = 256u << 20;
    std::vector<char> held(kHeldBytes);
    std::memset(held.data(), 1, held.size());

    const std::optional<CliUse> use = MeasureCli({"--results", "none", "per", "--cycles", "100"});
    ASSERT_TRUE(use.has_value());
    EXPECT_GT(use->peakMegabytes, 1.0);
    EXPECT_LT(use->peakMegabytes, 64.0) << "the benchmark's own memory counted";
    EXPECT_GT(use->cpuSeconds, 0.0);
}

TEST(CliMeasureTest, ARunThatFailsGivesNoFigure) {
    EXPECT_FALSE(MeasureCli({"frobnicate"}).has_value());
}

} // namespace
} // namespace kestran::bench
