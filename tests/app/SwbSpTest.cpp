// "SWB SP": the link check on its own, as the operator sees it in the RF log.

#include "FormFixture.h"

#include "sim/CallJournal.h"

#include <QPushButton>

namespace {

using kestran::sim::Op;

constexpr const char *kBanner = "************************************************";

struct SwbSpCase {
    const char *name;
    int profileLaddr;
    int dutLaddr;
    bool adapterAttached;
    bool dutSilent;
    const char *status;
    uint32_t busMode; // 0: no SetSwireMode call
};

// The case's name, so that test listings stay readable and the same from run to run.
void PrintTo(const SwbSpCase &c, std::ostream *out) {
    *out << c.name;
}

class SwbSpTest : public FormFixture, public ::testing::WithParamInterface<SwbSpCase> {};

TEST_P(SwbSpTest, PrintsTheTitlesTheStatusAndOneBanner) {
    const SwbSpCase &c = GetParam();
    WriteProfile("a.ini", ChipIni{.swireLaddr = c.profileLaddr});
    TForm1 &f = Open();
    // After start-up, which puts boards of the profile's chip on the bench.
    bench.SetAdapterAttached(c.adapterAttached);
    bench.SetDutSilent(c.dutSilent);
    bench.SetDutLinkVariant(c.dutLaddr);

    f.Button3->click();

    const QStringList expected{kBanner,
                               "                             Set Chip Type                  ",
                               kBanner,
                               kBanner,
                               "                             SWB SP                  ",
                               kBanner,
                               c.status,
                               kBanner};
    EXPECT_EQ(MemoLines(*f.Memo1), expected);
    const auto modes = bench.Journal().Of(Op::SetSwireMode);
    if (c.busMode == 0) {
        EXPECT_TRUE(modes.empty());
    } else {
        ASSERT_EQ(modes.size(), 1u);
        EXPECT_EQ(modes[0].value, c.busMode);
    }
    EXPECT_TRUE(f.Memo2->toPlainText().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Results, SwbSpTest,
    ::testing::Values(SwbSpCase{"WorkingBench", 0, 0, true, false, "VK58 EVK: Swire OK", 3},
                      SwbSpCase{"WorkingBenchFamilyC", 2, 2, true, false, "VK58 EVK: Swire OK", 6},
                      SwbSpCase{"NoAdapter", 0, 0, false, false, "VK58 EVK: Not Found", 0},
                      SwbSpCase{"SilentDut", 0, 0, true, true, "VK58 EVK: No Swire Slave Device",
                                0},
                      SwbSpCase{"ProfileForAnotherVariant", 1, 0, true, false,
                                "VK58 EVK: No Swire Slave Device", 0}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
