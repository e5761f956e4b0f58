// "SWB SP" as a core command: its lines end in the status and a banner, and it returns
// what the link check found.

#include "link/SwbSp.h"

#include "support/SimCommandBench.h"

#include <gtest/gtest.h>

#include <ostream>

namespace kestran::link {
namespace {

using testsupport::Failed;
using testsupport::kBanner;
using testsupport::kCarriedOut;
using testsupport::Lines;

// One state of the bench, with the status line and the outcome it must lead to. The name also
// becomes part of the test's name.
struct SwbSpCase {
    const char *name;
    bool adapterAttached;
    bool dutSilent;
    int32_t dutLaddr;
    std::string status;
    Outcome outcome;
};

// GoogleTest finds this by argument lookup and prints the case's name with a failure, where it
// would otherwise dump the bytes of the struct. It has to stay in the struct's namespace.
void PrintTo(const SwbSpCase &c, std::ostream *out) {
    *out << c.name;
}

class SwbSpTest : public testsupport::SimCommandBench,
                  public ::testing::TestWithParam<SwbSpCase> {};

TEST_P(SwbSpTest, EndsInTheStatusAndABannerAndReturnsTheLinkCheck) {
    const SwbSpCase &c = GetParam();
    bench.SetAdapterAttached(c.adapterAttached);
    bench.SetDutSilent(c.dutSilent);
    bench.SetDutLinkVariant(c.dutLaddr);

    EXPECT_EQ(SwbSp(Context()), c.outcome);

    // Every case logs eight lines, whether or not the link is up. The ASSERT also protects the
    // next line, which steps back two from the end.
    ASSERT_EQ(Log().size(), 8u);
    EXPECT_EQ(Lines(Log().end() - 2, Log().end()), (Lines{c.status, kBanner}));
}

// DutOfAnotherVariant differs from WorkingBench only in the DUT's variant, 1 where the profile
// expects another. The lambda's names have to be unique and free of spaces, as GoogleTest
// requires.
INSTANTIATE_TEST_SUITE_P(
    Results, SwbSpTest,
    ::testing::Values(SwbSpCase{"WorkingBench", true, false, 0, "VK58 EVK: Swire OK", kCarriedOut},
                      SwbSpCase{"NoAdapter", false, false, 0, "VK58 EVK: Not Found",
                                Failed(Failure::AdapterNotFound)},
                      SwbSpCase{"SilentDut", true, true, 0, "VK58 EVK: No Swire Slave Device",
                                Failed(Failure::NoSwireSlave)},
                      SwbSpCase{"DutOfAnotherVariant", true, false, 1,
                                "VK58 EVK: No Swire Slave Device", Failed(Failure::NoSwireSlave)}),
    [](const ::testing::TestParamInfo<SwbSpCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace kestran::link
