// The RF page's RX test across channels, on the simulated bench with a signal source.

#include "CampaignFixture.h"

#include "campaign/RxSweep.h"
#include "sim/RadioShape.h"

namespace kestran::campaign {
namespace {

class RxSweepTest : public CampaignTest {
protected:
    RxSweepTest() {
        bench.SetRadioShape(sim::RadioShape{});
        bench.SetSignalSource(sim::SignalSourceSettings{.packetsPerSecond = 1000});
    }
};

TEST_F(RxSweepTest, EachChannelIsSetListenedOnAndRead) {
    bench.SetCallCost(0); // the times below are the command's own waits
    std::vector<int32_t> told;
    const RxSweepResult result =
        RunRxSweep(MakeRig(), {{2441, 2402, 2426}, {}, 1000},
                   [&](const RxPoint &point) { told.push_back(point.channelMhz); });

    EXPECT_EQ(result.outcome, testsupport::kCarriedOut);
    EXPECT_EQ(result.listenMs, 1000u);
    EXPECT_EQ(told, (std::vector<int32_t>{2441, 2402, 2426}));
    ASSERT_EQ(result.points.size(), 3u);
    // Listening from the end of the 2 ms busy time to the count's read, 1000 ms and the link
    // check's 10 ms later: 1008 packets, none lost at the centre.
    EXPECT_EQ(result.points[0].rxCount, 1008);
    EXPECT_EQ(result.points[0].rssiDbm, -40);
    EXPECT_EQ(result.points[1].rssiDbm, -59); // the band edge: 9 % lost
    ASSERT_TRUE(result.points[1].rxCount);
    EXPECT_NEAR(*result.points[1].rxCount, 917, 30);
    EXPECT_EQ(result.points[2].rxCount, 1008);
    EXPECT_EQ(result.points[2].rssiDbm, -47);
    uint64_t before = 0;
    for (const RxPoint &point : result.points) {
        EXPECT_EQ(point.outcome, testsupport::kCarriedOut);
        EXPECT_GT(point.elapsedMs, before + 1000);
        before = point.elapsedMs;
    }
    EXPECT_EQ(result.points[0].time, TestStart() + std::chrono::seconds{1});
}

TEST_F(RxSweepTest, TheLogIsThePagesOwnForEachChannel) {
    bench.SetCallCost(0); // the times below are the command's own waits
    RunRxSweep(MakeRig(), {{2441}, {}, 500});
    const Lines &log = Log();
    const auto has = [&](const std::string &line) {
        return std::find(log.begin(), log.end(), line) != log.end();
    };
    EXPECT_TRUE(has("@ Set Channel:2441"));
    EXPECT_TRUE(has("@ Send Rx Command "));
    EXPECT_TRUE(has("@ the number of received packets:508"));
    EXPECT_TRUE(has("@ the value of the RSSI:-40dBm"));
}

TEST_F(RxSweepTest, AFailedStepEndsTheSweepWithThatPoint) {
    bench.SetDutSilent(true);
    const RxSweepResult result = RunRxSweep(MakeRig(), {{2402, 2426}, {}, 1000});
    const link::Outcome silent = testsupport::Failed(link::Failure::NoSwireSlave);
    EXPECT_EQ(result.outcome, silent);
    ASSERT_EQ(result.points.size(), 1u);
    EXPECT_EQ(result.points[0].outcome, silent);
    EXPECT_EQ(result.points[0].rxCount, std::nullopt);
    EXPECT_EQ(result.points[0].rssiDbm, std::nullopt);
}

// Listens of 23 days each: the sweep's time goes on past the 49.7 days the tick wraps at,
// and the packets of such a listen are counted.
TEST_F(RxSweepTest, TimeGoesOnPastTheWrapOfTheTick) {
    const RxSweepResult result = RunRxSweep(MakeRig(), {{2441, 2402, 2480}, {}, 2'000'000'000u});
    ASSERT_EQ(result.points.size(), 3u);
    uint64_t before = 0;
    for (const RxPoint &point : result.points) {
        SCOPED_TRACE(point.channelMhz);
        EXPECT_GT(point.elapsedMs, before + 2'000'000'000u);
        before = point.elapsedMs;
        ASSERT_TRUE(point.rxCount);
        EXPECT_GT(*point.rxCount, 1'500'000'000);
    }
    EXPECT_GT(before, uint64_t{UINT32_MAX});
}

TEST_F(RxSweepTest, AnInterruptWhileListeningLeavesThatChannelOut) {
    InterruptAtWait(2);
    const RxSweepResult result = RunRxSweep(MakeRig(), {{2402, 2426, 2480}, {}, 1000});
    EXPECT_EQ(result.outcome, testsupport::Failed(link::Failure::Interrupted));
    ASSERT_EQ(result.points.size(), 1u);
    EXPECT_EQ(result.points[0].channelMhz, 2402);
}

} // namespace
} // namespace kestran::campaign
