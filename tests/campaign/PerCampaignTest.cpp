// PER runs with a setting and an end, and PER sweeps, on the simulated bench.

#include "CampaignFixture.h"

#include "campaign/PerCampaign.h"
#include "per/PerSettings.h"
#include "sim/RadioShape.h"
#include "support/PerCycle.h"

#include <algorithm>

namespace kestran::campaign {
namespace {

using testsupport::Block;
using testsupport::Join;

// The index and the name of an item travel apart: the name is what the log blocks show ("5dbm"),
// while the boards are sent the index. Both items have index 1.
const per::ListItem kPower5{1, "5dbm"};
const per::ListItem kMode1M{1, "BLE_1M"};

// Five blocks of three lines each, so the start takes 15 log lines. A run with a setting logs its
// setting blocks from line index 15 on.
Lines StartBlocks() {
    return Join({Block("@ Tx USB Device OK  "), Block("@ Rx USB Device OK  "),
                 Block("@ Tx Connect OK  "), Block("@ Rx Connect OK  "),
                 Block("@ Start PER Test ")});
}

// The meter lines of a lossless cycle after one that ended on another count.
Lines LosslessCycle() {
    // Three differing counts come first. When a tick reads 1000 a second time the count has
    // settled, and the closing block between two banners gives the count and the PER in place of
    // another plain count line.
    return Join({{"@ the number of received packets:398", "@ the number of received packets:798",
                  "@ the number of received packets:1000"},
                 {testsupport::kBanner, "@ the number of received packets:1000", "@ PER:0",
                  testsupport::kBanner}});
}

using PerCampaignTest = CampaignTest;

TEST_F(PerCampaignTest, ARunOfTwoCyclesRecordsEachAndSumsThemUp) {
    bench.SetCallCost(0); // the times below are the command's own waits
    // The plan is one point with an empty setting and two cycles. An empty setting sends nothing
    // to the boards, so the log checked below goes from the start blocks straight into the first
    // cycle.
    const PerCampaignResult result = RunPerCampaign(MakeRig(), run, {{per::PerSetting{}}, 2});

    EXPECT_EQ(result.outcome, testsupport::kCarriedOut);
    EXPECT_EQ(result.info.started, TestStart());
    ASSERT_EQ(result.points.size(), 1u);
    const PerPointResult &point = result.points[0];
    ASSERT_EQ(point.cycles.size(), 2u);
    // Timer1's 1000 ms, the 300 ms pause, then ticks at 1800, 2300, 2800 and 3300 ms: the
    // count settles at the fourth. The next cycle takes as long.
    const auto second = std::chrono::seconds{1};
    // Cycle numbers start at 1, and `elapsedMs` counts from the start of the run, not of the
    // cycle: 3300 and then 6600. The wall time is a reading of its own, which on this fixture
    // moves one second a cycle while 3300 ms elapse.
    EXPECT_EQ(point.cycles[0].cycle, 1u);
    EXPECT_EQ(point.cycles[0].elapsedMs, 3300u);
    EXPECT_EQ(point.cycles[0].time, TestStart() + second);
    EXPECT_EQ(point.cycles[1].cycle, 2u);
    EXPECT_EQ(point.cycles[1].elapsedMs, 6600u);
    EXPECT_EQ(point.cycles[1].time, TestStart() + 2 * second);
    for (const CycleRow &row : point.cycles) {
        EXPECT_EQ(row.received, 1000);
        EXPECT_EQ(row.per, 0.0);
    }
    EXPECT_EQ(point.summary.cycles, 2u);
    EXPECT_EQ(point.summary.packetsSent, 2000u);
    EXPECT_EQ(point.summary.packetsReceived, 2000);
    ASSERT_TRUE(point.summary.per);
    EXPECT_EQ(point.summary.per->overall, 0.0);
    EXPECT_EQ(point.summary.durationMs, 6600u);
    EXPECT_EQ(point.elapsedMs, 6600u);

    EXPECT_EQ(Log(), Join({StartBlocks(), LosslessCycle(), LosslessCycle()}));
    EXPECT_EQ(run.Timers(), per::TimerStates{}); // "Stop" at the end
}

// Two benches are driven to the same end, one by the separate calls a user's clicks make and one
// by a single `RunPerCampaign`, and their logs and traces must be equal. A change to the order or
// the number of commands on either side shows up here.
TEST_F(PerCampaignTest, TheSettingGoesOutAsTheWindowsButtonsSendItBeforeTheFirstCycle) {
    // The same clicks and timer ticks on a bench of its own, as the window makes them.
    testsupport::SimCommandBench window;
    const link::CommandContext windowContext = window.Context();
    per::PerRun windowRun;
    windowRun.Start(windowContext);
    // Power, channel, mode is the order the campaign has to reproduce. The setting below names its
    // fields in another order, which has no bearing on the order of sending.
    per::SetPerPower(windowContext, windowRun.Boards(), kPower5.index, kPower5.name);
    per::SetPerChannel(windowContext, windowRun.Boards(), "2426");
    per::SetPerRfMode(windowContext, windowRun.Boards(), kMode1M.index, kMode1M.name);
    for (int cycle = 0; cycle < 2; ++cycle)
        testsupport::RunPerCycle(windowRun, window.clock, windowContext);

    const per::PerSetting setting{.channelMhz = 2426, .power = kPower5, .mode = kMode1M};
    const PerCampaignResult result = RunPerCampaign(MakeRig(), run, {{setting}, 2});

    EXPECT_EQ(result.outcome, testsupport::kCarriedOut);
    EXPECT_EQ(result.points.at(0).setting, setting);
    EXPECT_EQ(Log(), window.Log());
    EXPECT_EQ(Trace(), window.Trace());
    const Lines settings(Log().begin() + 15, Log().begin() + 24);
    EXPECT_EQ(settings, Join({Block("@ Set Tx Power:5dbm"), Block("@ Set Channel:2426"),
                              Block("@ Set RF Mode:BLE_1M")}));
    // The channel slot holds the offset from 2400 MHz, so 2426 is stored as 26. Reading it on the
    // RX board shows that the channel reaches both sides and not the TX board alone.
    EXPECT_EQ(bench.Peek(sim::Target::PerRx, mailbox.Address(profiles::Slot::Channel)), 26);
    EXPECT_EQ(bench.Peek(sim::Target::PerTx, mailbox.Address(profiles::Slot::Parameter)), 1);
}

TEST_F(PerCampaignTest, APowerThatResetsTheTxBoardComesBeforeTheChannel) {
    // The reset clears the TX board's block; a channel sent before it would be lost and the
    // boards would not hear each other.
    profile.bug_reset = true;
    // A power and a channel together are what make the order matter; the mode stays unset and is
    // not sent. The full count of 1000 shows that the boards met on one channel, and the slot
    // value 80 (2480 - 2400) shows that the TX board kept it after its reset.
    const per::PerSetting setting{.channelMhz = 2480, .power = kPower5};
    const PerCampaignResult result = RunPerCampaign(MakeRig(), run, {{setting}, 1});
    ASSERT_EQ(result.points.at(0).cycles.size(), 1u);
    EXPECT_EQ(result.points[0].cycles[0].received, 1000);
    EXPECT_EQ(bench.Peek(sim::Target::PerTx, mailbox.Address(profiles::Slot::Channel)), 80);
}

// For each missing board in turn, a run is first started with that board present, so that Timer1
// is on, and then a campaign is tried without it. The failed start must leave the timers as they
// were and write no memory, which means the setting was not sent either.
TEST_F(PerCampaignTest, AStartThatFailsRunsNothingAndLeavesTheTimers) {
    struct Case {
        uint32_t detached;
        link::Failure failure;
    };
    for (const Case &c : {Case{link::kPerTxIndex, link::Failure::NoTxBoard},
                          Case{link::kPerRxIndex, link::Failure::NoRxBoard}}) {
        SCOPED_TRACE(c.detached);
        bench.SetUsbTargetAttached(c.detached, true);
        run.Start(Context()); // a run already going: Timer1 on
        bench.SetUsbTargetAttached(c.detached, false);
        // Clears what the successful start above left in the records. Without it the count of
        // memory writes below would include writes made before the campaign.
        Restart();
        const per::PerSetting setting{.channelMhz = 2426};
        const PerCampaignResult result = RunPerCampaign(MakeRig(), run, {{setting}, 3});
        EXPECT_EQ(result.outcome, testsupport::Failed(c.failure));
        EXPECT_TRUE(result.points.empty());
        EXPECT_TRUE(run.Timers().timer1);
        EXPECT_EQ(bench.Journal().Of(sim::Op::WriteMemory).size(), 0u);
        // Both cases share one bench. The board has to come back, or the second case would run
        // with both boards gone and could report the wrong one.
        bench.SetUsbTargetAttached(c.detached, true);
    }
}

// An interrupted campaign still returns its point with the cycles that were finished; the cycle
// under way is dropped. The run is stopped as after a normal end, so every timer is off.
TEST_F(PerCampaignTest, AnInterruptEndsTheRunWithItsCompleteCyclesAndStopsIt) {
    struct Case {
        std::optional<uint32_t> cycles;
        uint32_t interruptAt; // waits: 5 per lossless cycle
        size_t complete;
    };
    // With 5 waits a cycle, an interrupt at wait 8 falls in the second cycle and leaves 1
    // complete. Wait 10 is the last of the second cycle, so that one is still lost, while wait 11
    // is the first of the third and leaves 2. A plan without a cycle count runs until it is
    // interrupted.
    for (const Case &c :
         {Case{5, 1, 0}, Case{5, 8, 1}, Case{std::nullopt, 11, 2}, Case{std::nullopt, 10, 1}}) {
        SCOPED_TRACE(c.interruptAt);
        per::PerRun fresh;
        // The counter belongs to the fixture and would run on from the case before, so
        // `interruptAt` would no longer count from the start of this run.
        waits = 0;
        InterruptAtWait(c.interruptAt);
        const PerCampaignResult result =
            RunPerCampaign(MakeRig(), fresh, {{per::PerSetting{}}, c.cycles});
        EXPECT_EQ(result.outcome, testsupport::Failed(link::Failure::Interrupted));
        ASSERT_EQ(result.points.size(), 1u);
        EXPECT_EQ(result.points[0].cycles.size(), c.complete);
        EXPECT_EQ(result.points[0].summary.cycles, c.complete);
        EXPECT_EQ(fresh.Timers(), per::TimerStates{});
    }
}

TEST_F(PerCampaignTest, NoCyclesGiveAPointWithoutFiguresAndAnEmptyPlanRunsNothing) {
    // Zero cycles is a valid plan that is carried out: the point is there, but its summary has no
    // PER, and a limit as wide as 0.5 gives no pass.
    const PerCampaignResult none = RunPerCampaign(MakeRig(), run, {{per::PerSetting{}}, 0});
    EXPECT_EQ(none.outcome, testsupport::kCarriedOut);
    ASSERT_EQ(none.points.size(), 1u);
    EXPECT_FALSE(none.points[0].summary.per);
    EXPECT_EQ(Judge(none, 0.5), Verdict::NoFigure);

    Restart();
    // Without a point the cycle count of 5 means nothing, and not even the start is made: no log
    // line and no call to the bench.
    const PerCampaignResult empty = RunPerCampaign(MakeRig(), run, {{}, 5});
    EXPECT_TRUE(empty.points.empty());
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(bench.Journal().Calls().empty());
}

// The RX board stops answering for one cycle: that cycle has no count, is in no figure, and
// the run, though it goes on, did not do what it was for.
TEST_F(PerCampaignTest, ACycleWhoseCountWasNotReadHasNoneAndFailsTheRun) {
    // The callback runs after each cycle and so sets the bench up for the next one. After cycle 1
    // reads go silent, which spoils cycle 2; after cycle 2 the condition is false and reads come
    // back for cycles 3 and 4.
    const PerCampaignResult result = RunPerCampaign(
        MakeRig(), run, {{per::PerSetting{}}, 4},
        {.cycleDone = [this](const per::PerSetting &,
                             const CycleRow &row) { bench.SetReadsDeliverNothing(row.cycle == 1); },
         .pointDone = {}});

    EXPECT_EQ(result.outcome, testsupport::Failed(link::Failure::NoCount));
    ASSERT_EQ(result.points.size(), 1u);
    const PerPointResult &point = result.points[0];
    ASSERT_EQ(point.cycles.size(), 4u);
    EXPECT_EQ(point.cycles[1].cycle, 2u);
    EXPECT_EQ(point.cycles[1].received, std::nullopt);
    EXPECT_EQ(point.cycles[1].per, std::nullopt);
    for (const size_t counted : {0, 2, 3})
        EXPECT_EQ(point.cycles[counted].received, 1000);
    // `cycles` holds only those with a count, 3 of the 4 that ran, so 3000 packets received are
    // set against 3000 sent. The PER is then 0, yet the verdict is `Incomplete`, because one cycle
    // is in no figure.
    EXPECT_EQ(point.summary.cycles, 3u);
    EXPECT_EQ(point.summary.cyclesWithoutCount, 1u);
    EXPECT_EQ(point.summary.packetsReceived, 3000);
    EXPECT_EQ(Judge(result, 0.5), Verdict::Incomplete);
    const Lines silent = Block("@ Please check the connect between EVK and DUT (RX)");
    EXPECT_NE(std::search(Log().begin(), Log().end(), silent.begin(), silent.end()), Log().end());
}

// Without its rows kept, a long run holds its figures alone: the figures of the rows it told
// of as they came.
TEST_F(PerCampaignTest, ARunThatKeepsNoRowsHasTheFiguresOfItsRows) {
    // Loss makes the counts differ from cycle to cycle. On a lossless bench minimum, maximum and
    // mean would all be 0 and the comparison would prove little; the last check makes sure that
    // they do differ.
    bench.SetPerLossRate(0.3);
    PerPlan plan{{per::PerSetting{}}, 5};
    plan.keepCycles = false;
    std::vector<CycleRow> told;
    const PerCampaignResult result = RunPerCampaign(
        MakeRig(), run, plan,
        {.cycleDone = [&](const per::PerSetting &, const CycleRow &row) { told.push_back(row); },
         .pointDone = {}});

    ASSERT_EQ(result.points.size(), 1u);
    EXPECT_TRUE(result.points[0].cycles.empty());
    ASSERT_EQ(told.size(), 5u);
    const PerSummary &kept = result.points[0].summary;
    // The rows do not carry the duration of the point, so it is passed in from the kept summary.
    // The figures are compared for exact equality: summing as the cycles come must give the same
    // bits as summing the rows afterwards.
    const PerSummary fromRows = Summarize(told, kept.durationMs);
    EXPECT_EQ(kept.cycles, fromRows.cycles);
    EXPECT_EQ(kept.packetsReceived, fromRows.packetsReceived);
    ASSERT_TRUE(kept.per && fromRows.per);
    EXPECT_EQ(kept.per->overall, fromRows.per->overall);
    EXPECT_EQ(kept.per->mean, fromRows.per->mean);
    EXPECT_EQ(kept.per->min, fromRows.per->min);
    EXPECT_EQ(kept.per->max, fromRows.per->max);
    EXPECT_GT(kept.per->max, kept.per->min);
}

TEST(SweepPointsTest, TheSizeOfASweepIsCountedWithoutBuildingIt) {
    // An empty power or mode list counts as one choice, "leave it as it is", and not as zero: 3
    // channels alone make 3 points, and 3 x 2 x 4 makes 24. The size can thus be held against
    // `kMaxSweepPoints` before any list is built.
    EXPECT_EQ(SweepSize(20000, 20000, 0), 400'000'000u);
    EXPECT_EQ(SweepSize(3, 0, 0), 3u);
    EXPECT_EQ(SweepSize(3, 2, 4),
              SweepPoints({1, 2, 3}, std::vector<per::ListItem>(2), std::vector<per::ListItem>(4))
                  .size());
    EXPECT_GT(SweepSize(400, 400, 1), kMaxSweepPoints);
}

TEST(SweepPointsTest, ModesOutermostChannelsInnermostAndEmptyListsLeaveTheSetting) {
    const per::ListItem p0{0, "7dbm"}, p1{1, "5dbm"}, m0{0, "BLE_2M"};
    EXPECT_EQ(SweepPoints({2402, 2480}, {p0, p1}, {m0}),
              (std::vector<per::PerSetting>{
                  {2402, p0, m0}, {2480, p0, m0}, {2402, p1, m0}, {2480, p1, m0}}));
    EXPECT_EQ(SweepPoints({2402, 2426}, {}, {}),
              (std::vector<per::PerSetting>{{2402, std::nullopt, std::nullopt},
                                            {2426, std::nullopt, std::nullopt}}));
    // The channel list is the exception: left empty it gives no points at all, where an empty
    // power or mode list leaves that part of each setting unset.
    EXPECT_TRUE(SweepPoints({}, {p0}, {m0}).empty());
}

TEST_F(PerCampaignTest, ASweepOnAShapedBenchShowsTheShape) {
    sim::RadioShape shape;
    shape.lossPerDb = 0.02;
    bench.SetRadioShape(shape);
    const per::ListItem strong{0, "7dbm"}, weak{5, "-4.3dbm"};
    // Three channels and two powers make 6 points, 60 cycles in all. Channels are innermost, so
    // points 0 to 2 have the strong power and points 3 to 5 the weak one.
    const PerPlan plan{SweepPoints({2402, 2441, 2480}, {strong, weak}, {}), 10};
    std::vector<per::PerSetting> cyclesSeen;
    std::vector<per::PerSetting> pointsSeen;
    const PerCampaignResult result = RunPerCampaign(
        MakeRig(), run, plan,
        {.cycleDone = [&](const per::PerSetting &s, const CycleRow &) { cyclesSeen.push_back(s); },
         .pointDone = [&](const PerPointResult &p) { pointsSeen.push_back(p.setting); }});

    EXPECT_EQ(result.outcome, testsupport::kCarriedOut);
    ASSERT_EQ(result.points.size(), 6u);
    EXPECT_EQ(pointsSeen, plan.points);
    EXPECT_EQ(cyclesSeen.size(), 60u);
    // The shape's loss: 2 % a dB below -50 dBm; 2402 and 2480 MHz lie 19 dB below the
    // centre's -40 dBm, and the weak power 20 dB below the strong one.
    const double expected[] = {0.18, 0.0, 0.18, 0.58, 0.2, 0.58};
    for (size_t i = 0; i < result.points.size(); ++i) {
        const PerPointResult &point = result.points[i];
        SCOPED_TRACE(*point.setting.channelMhz);
        EXPECT_EQ(point.setting, plan.points[i]);
        EXPECT_EQ(point.summary.cycles, 10u);
        ASSERT_TRUE(point.summary.per);
        EXPECT_NEAR(point.summary.per->overall, expected[i], 0.03);
        EXPECT_LE(point.summary.per->min, point.summary.per->overall);
        EXPECT_GE(point.summary.per->max, point.summary.per->overall);
    }
    EXPECT_EQ(result.points[1].summary.packetsReceived, 10000);
    EXPECT_GT(result.points[3].summary.per->overall, result.points[0].summary.per->overall);
    // Elapsed time runs on across the points; each point's duration is its own.
    EXPECT_LT(result.points[0].elapsedMs, result.points[1].elapsedMs);
    // The duration of a point is the step in elapsed time from the end of the point before, so
    // durations add up along the sweep. Cycle numbers start again at 1 for each point.
    EXPECT_EQ(result.points[1].elapsedMs - result.points[0].elapsedMs,
              result.points[1].summary.durationMs);
    EXPECT_EQ(result.points[1].cycles.front().cycle, 1u);
    EXPECT_GT(result.points[1].cycles.front().elapsedMs, result.points[0].elapsedMs);
    // One point above the limit fails the whole sweep: at 0.3 four points would pass, but the two
    // weak edge points near 0.58 do not.
    EXPECT_EQ(Judge(result, 0.6), Verdict::Pass);
    EXPECT_EQ(Judge(result, 0.3), Verdict::Fail);
}

} // namespace
} // namespace kestran::campaign
