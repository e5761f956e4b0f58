/*
 * Steps a PER run by hand on two simulated boards and checks the timers, the log and the bus
 * writes after each step. Start opens and probes the boards, CycleStart sets them going, and
 * MeterTick reads the RX count until it equals the count before it; that tick prints the PER and
 * makes the next cycle due. The returned TimerStates tell which step is due. The count to compare
 * with is kept from cycle to cycle but dropped by a new Start. A missing or silent board ends the
 * cycle with its own block in place of figures.
 */
#include "per/PerRun.h"

#include "PerFixture.h"
#include "platform/NumberFormat.h"
#include "support/PerCycle.h"

#include <climits>
#include <functional>

namespace kestran::per {
namespace {

constexpr uint32_t kPacketCountSlot = 0x8005;
constexpr uint32_t kStartSlot = 0x8006;
constexpr uint32_t kCommandSlot = 0x8007;
const std::string kCount = "@ the number of received packets:";

const Lines kStartedLog =
    Join({Block("@ Tx USB Device OK  "), Block("@ Rx USB Device OK  "), Block("@ Tx Connect OK  "),
          Block("@ Rx Connect OK  "), Block("@ Start PER Test ")});

// The tick that settles logs both figures inside one pair of banners, four lines in all, so the
// PER text is the last line but one of the log.
Lines Settled(int32_t count, const std::string &per) {
    return {std::string(log::kBanner), kCount + std::to_string(count), "@ PER:" + per,
            std::string(log::kBanner)};
}

// Deep sleep with IO wake-up: the board stops answering on its bus.
void SendToSleep(sim::SimulatedBench &bench, platform::ManualClock &clock, sim::Target board) {
    // Takes the handle from the bench and not from a run, so a board can be put to sleep before a
    // run has opened it.
    const link::Handle handle = sim::SimulatedBench::HandleOf(board);
    const uint8_t deepSleep = 7;
    const uint8_t start = 1;
    bench.WriteMemory(handle, kCommandSlot, 1, &deepSleep);
    bench.WriteMemory(handle, kStartSlot, 1, &start);
    // Gives the simulated board time to act on the command; the check after it fails the test if
    // the board is still awake.
    clock.Advance(10);
    ASSERT_TRUE(bench.IsAsleep(board));
}

// Wraps each step of a run in a short call on one PerRun and the fixture's context, so that a test
// reads as a sequence of timer events.
class PerRunTest : public PerFixture {
protected:
    StartResult Start() { return run.Start(Context()); }
    TimerStates Cycle() { return run.CycleStart(Context()); }
    TimerStates Tick(char separator = '.') { return run.MeterTick(Context(), separator); }
    // The RX board reports `count` at the next tick; the TX board's packets get lost, so
    // the count holds still.
    TimerStates TickAt(int32_t count) {
        bench.SetRxCount(sim::Target::PerRx, count);
        return Tick();
    }
    // Lines logged from `from` on.
    Lines LinesFrom(size_t from) const {
        // With `from` taken as the log's size before a step, this gives just the lines of that
        // step. It must not be larger than the log's size.
        return Lines(log.Lines().begin() + from, log.Lines().end());
    }

    // GoogleTest builds a new fixture object for each test, so no handle, timer or count passes
    // from one test to another.
    PerRun run;
};

// The first flag is the timer that leads to the next cycle start, the second the timer that reads
// the count. A healthy run goes from due to metering and back.
constexpr TimerStates kIdle{false, false};
constexpr TimerStates kCycleDue{true, false};
constexpr TimerStates kMetering{false, true};

TEST_F(PerRunTest, StartOpensAndProbesBothBoardsThenRunsTimer1) {
    const StartResult started = Start();
    EXPECT_EQ(started.timers, kCycleDue);
    EXPECT_EQ(started.outcome, link::Outcome());
    EXPECT_EQ(log.Lines(), kStartedLog);
    EXPECT_NE(run.TxTarget(), 0u);
    EXPECT_NE(run.RxTarget(), 0u);
    EXPECT_NE(run.TxTarget(), run.RxTarget());
}

TEST_F(PerRunTest, FailedStartLogsItsBlockAndLeavesTheTimers) {
    struct Case {
        std::string name;
        std::function<void(sim::SimulatedBench &, platform::ManualClock &)> fault;
        link::Failure why;
        Lines log;
        bool txHeld;          // TxTarget non-zero afterwards
        bool rxHeldFromIdle;  // RxTarget non-zero afterwards, from a first start
        bool rxHeldDuringRun; // the same, when a run had opened both boards before
    };
    const Case cases[] = {
        {"no TX board",
         [](sim::SimulatedBench &b, platform::ManualClock &) {
             b.SetUsbTargetAttached(link::kPerTxIndex, false);
         },
         link::Failure::NoTxBoard, Block("@ No Tx USB Device  "), false, false, true},
        {"no RX board",
         [](sim::SimulatedBench &b, platform::ManualClock &) {
             b.SetUsbTargetAttached(link::kPerRxIndex, false);
         },
         link::Failure::NoRxBoard,
         Join({Block("@ Tx USB Device OK  "), Block("@ No Rx USB Device  ")}), true, false, false},
        {"TX board asleep",
         [](sim::SimulatedBench &b, platform::ManualClock &c) {
             SendToSleep(b, c, sim::Target::PerTx);
         },
         link::Failure::TxBoardSilent,
         Join({Block("@ Tx USB Device OK  "), Block("@ Rx USB Device OK  "),
               Block("@ Please check the connect between EVK and DUT (TX)")}),
         true, true, true},
        {"RX board asleep",
         [](sim::SimulatedBench &b, platform::ManualClock &c) {
             SendToSleep(b, c, sim::Target::PerRx);
         },
         link::Failure::RxBoardSilent,
         Join({Block("@ Tx USB Device OK  "), Block("@ Rx USB Device OK  "),
               Block("@ Tx Connect OK  "),
               Block("@ Please check the connect between EVK and DUT (RX)")}),
         true, true, true},
        {"reads deliver nothing",
         [](sim::SimulatedBench &b, platform::ManualClock &) { b.SetReadsDeliverNothing(true); },
         link::Failure::TxBoardSilent,
         Join({Block("@ Tx USB Device OK  "), Block("@ Rx USB Device OK  "),
               Block("@ Please check the connect between EVK and DUT (TX)")}),
         true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A failed start must leave the timers as they were, so each fault is tried both on a run
        // that never started and on one in the middle of a cycle.
        for (const TimerStates before : {kIdle, kMetering}) {
            // The clock, bench, log and run are new for each combination, so a detached or
            // sleeping board does not reach the next one.
            platform::ManualClock caseClock;
            sim::SimulatedBench caseBench(caseClock);
            log::LineLog caseLog;
            PerRun caseRun;
            const link::CommandContext context{{caseBench, caseClock}, profile, mailbox, caseLog};
            if (before == kMetering) {
                ASSERT_EQ(caseRun.Start(context).timers, kCycleDue);
                ASSERT_EQ(caseRun.CycleStart(context), kMetering);
                caseLog.Clear();
            }
            // The fault comes after the healthy first run, if there is one. When reads deliver
            // nothing both boards are affected, but TX is probed first and is the one named.
            c.fault(caseBench, caseClock);
            const StartResult started = caseRun.Start(context);
            EXPECT_EQ(started.timers, before);
            EXPECT_EQ(started.outcome, link::Outcome::Failed(c.why));
            EXPECT_EQ(caseRun.Timers(), before);
            EXPECT_EQ(caseLog.Lines(), c.log);
            // A handle is kept as soon as it is opened; the open of a missing board gives 0.
            EXPECT_EQ(caseRun.TxTarget() != 0, c.txHeld);
            // Without a TX board the start ends before it opens RX, so RX keeps the handle of an
            // earlier run, or 0 if there was none. Without an RX board the failed open replaces
            // the old handle with 0.
            EXPECT_EQ(caseRun.RxTarget() != 0,
                      before == kIdle ? c.rxHeldFromIdle : c.rxHeldDuringRun);
        }
    }
}

TEST_F(PerRunTest, BusModeIsFiveForAnyNonZeroVariant) {
    const struct {
        // The values -1 and 7 show that the mode depends on zero or non-zero alone: 0 gives 3, the
        // others give 5.
        int32_t swireLaddr;
        uint32_t mode;
    } cases[] = {{0, 3}, {1, 5}, {2, 5}, {-1, 5}, {7, 5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.swireLaddr);
        bench.Journal().Clear();
        profile.swire_laddr = c.swireLaddr;
        Start();
        const auto modes = bench.Journal().Of(sim::Op::SetSwireMode);
        // One mode call serves the whole start, although it opens two boards.
        ASSERT_EQ(modes.size(), 1u);
        EXPECT_EQ(modes[0].value, c.mode);
    }
}

TEST_F(PerRunTest, CycleStartsTheRxBoardBeforeTheTxBoard) {
    bench.SetCallCost(0); // the times below are the command's own waits
    Start();
    bench.Journal().Clear();
    const uint32_t before = clock.Tick();
    EXPECT_EQ(Cycle(), kMetering);

    const link::Handle tx = run.TxTarget();
    const link::Handle rx = run.RxTarget();
    // The RX writes end with its start flag before the first TX write, so the receiver has been
    // started by the time the sender is. On both boards the command slot is filled before the
    // start flag is set.
    const std::vector<Write> expected = {
        {rx, kCommandSlot, 4},     {rx, kCommandSlot, 3}, {rx, kStartSlot, 1},
        {tx, kPacketCountSlot, 1}, {tx, kCommandSlot, 4}, {tx, kStartSlot, 1},
    };
    EXPECT_EQ(Writes(), expected);
    const auto writes = bench.Journal().Of(sim::Op::WriteMemory);
    EXPECT_EQ(writes[1].tick - writes[0].tick, 300u);
    // The gap between the two RX command writes is the whole wait of a cycle start; the TX writes
    // add none.
    EXPECT_EQ(clock.Tick() - before, 300u);
    EXPECT_TRUE(log.Lines().size() == kStartedLog.size()); // nothing logged
}

// A run starts from no count: its first tick is a measurement to compare the next with.
TEST_F(PerRunTest, FirstCycleWithNothingReceivedEndsAtItsSecondTickWithPerOne) {
    bench.SetPerLossRate(1.0);
    Start();
    Cycle();
    clock.Advance(500);
    EXPECT_EQ(Tick(), kMetering);
    clock.Advance(500);
    EXPECT_EQ(Tick(), kCycleDue);
    // The first tick logs only the running count. The second finds 0 again and logs the figures:
    // (1000 - 0) / 1000 = 1.
    EXPECT_EQ(LinesFrom(kStartedLog.size()), Join({{kCount + "0"}, Settled(0, "1")}));
    EXPECT_EQ(run.LastRxCount(), 0);
}

TEST_F(PerRunTest, CountsUntilTheCountSettlesThenPrintsThePer) {
    bench.SetPerLossRate(1.0);
    Start();
    Cycle();
    EXPECT_EQ(TickAt(7), kMetering);
    EXPECT_EQ(TickAt(7), kCycleDue); // the previous cycle ends on another count
    Cycle();
    const size_t from = log.Lines().size();
    EXPECT_EQ(TickAt(412), kMetering);
    EXPECT_EQ(TickAt(1000), kMetering);
    EXPECT_EQ(TickAt(1000), kCycleDue);
    // 412 differs from the 7 of the cycle before, 1000 differs from 412, and the second 1000
    // settles: two count lines, then the figures with (1000 - 1000) / 1000 = 0.
    EXPECT_EQ(LinesFrom(from), Join({{kCount + "412", kCount + "1000"}, Settled(1000, "0")}));

    // A new cycle whose first count equals the last one ends at once.
    Cycle();
    EXPECT_EQ(TickAt(1000), kCycleDue);
    // The cycle before logged two count lines and four lines of figures, hence the 6.
    EXPECT_EQ(LinesFrom(from + 6), Settled(1000, "0"));
}

TEST_F(PerRunTest, SimulatedPairDeliversARisingCountAndAPer) {
    // About 900 of 1000 packets should arrive at this loss rate, which is why the final count is
    // expected between 800 and 1000. The fixed seed makes the losses repeat from run to run.
    bench.SetPerLossRate(0.1);
    bench.SetPerSeed(7);
    Start();
    const testsupport::PerCycle cycle = testsupport::RunPerCycle(run, clock, Context());
    ASSERT_EQ(cycle.timers, kCycleDue);
    const std::vector<int32_t> &counts = cycle.counts;
    ASSERT_GE(counts.size(), 2u);
    for (size_t i = 1; i < counts.size(); ++i)
        EXPECT_GE(counts[i], counts[i - 1]);
    const int32_t final = counts.back();
    EXPECT_GT(final, 800);
    EXPECT_LT(final, 1000);
    // The expected text is worked out from the last count with the same number formatter, so this
    // checks the arithmetic and not the format.
    EXPECT_EQ(log.Lines()[log.Lines().size() - 2],
              "@ PER:" + platform::GeneralFloatText((1000.0 - final) / 1000.0));
}

TEST_F(PerRunTest, PerFiguresInDoublePrecision) {
    // The PER is (1000 - count) / 1000 and may be negative: 1001 gives -0.001. For INT32_MIN the
    // difference is 2147484648, too large for 32 signed bits, so the subtraction must be done in
    // double; single precision would lose the last digits.
    const struct {
        int32_t count;
        std::string per;
    } cases[] = {
        {1000, "0"},
        {500, "0.5"},
        {0, "1"},
        {999, "0.001"},
        {997, "0.003"},
        {990, "0.01"},
        {1001, "-0.001"},
        {INT32_MAX, "-2147482.647"},
        {INT32_MIN, "2147484.648"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.count);
        PerRun fresh;
        log.Clear();
        fresh.Start(Context());
        // No cycle is started here, so TX sends nothing and this count holds for both ticks: the
        // first stores it, the second settles on it.
        bench.SetRxCount(sim::Target::PerRx, c.count);
        fresh.MeterTick(Context(), '.');
        fresh.MeterTick(Context(), '.');
        EXPECT_EQ(log.Lines()[log.Lines().size() - 2], "@ PER:" + c.per);
    }
}

TEST_F(PerRunTest, PerUsesTheLocaleDecimalSeparator) {
    Start();
    bench.SetRxCount(sim::Target::PerRx, 997);
    Tick(',');
    Tick(',');
    EXPECT_EQ(log.Lines()[log.Lines().size() - 2], "@ PER:0,003");
}

TEST_F(PerRunTest, PressingPerDuringARunRestartsTheCycleTimerAndForgetsTheCount) {
    bench.SetPerLossRate(1.0);
    Start();
    Cycle();
    TickAt(300);
    bench.Journal().Clear();
    // The start turns the cycle timer on again and leaves the running meter timer alone, so both
    // are on.
    EXPECT_EQ(Start().timers, (TimerStates{true, true}));
    // Pressing again is a full start: both boards are opened and probed anew, and the whole start
    // log is written once more.
    EXPECT_EQ(bench.Journal().Count(sim::Op::OpenUsbTarget), 2u);
    EXPECT_EQ(bench.Journal().Count(sim::Op::PrepareRead), 2u);
    EXPECT_EQ(LinesFrom(log.Lines().size() - kStartedLog.size()), kStartedLog);
    // The count before the new start is no figure of the new run.
    EXPECT_EQ(TickAt(300), (TimerStates{true, true}));
    EXPECT_EQ(LinesFrom(log.Lines().size() - 1), (Lines{kCount + "300"}));
}

TEST_F(PerRunTest, StopEndsBothTimersAndSendsNothing) {
    bench.SetPerLossRate(1.0);
    Start();
    Cycle();
    TickAt(250);
    Cycle();
    bench.Journal().Clear();
    const size_t logged = log.Lines().size();
    EXPECT_EQ(run.Stop(), kIdle);
    EXPECT_EQ(run.Timers(), kIdle);
    EXPECT_TRUE(bench.Journal().Calls().empty());
    EXPECT_EQ(log.Lines().size(), logged);
    // Stopping keeps the last count readable; it is the next start that stops it from being
    // compared.
    EXPECT_EQ(run.LastRxCount(), 250);

    // A new start after the stop does not compare its first count with the last run's.
    EXPECT_EQ(Start().timers, kCycleDue);
    Cycle();
    EXPECT_EQ(TickAt(250), kMetering);
    EXPECT_EQ(TickAt(250), kCycleDue);
}

// No count is made up for a board the last start could not open: the meter says which
// board is missing, the cycle ends without figures, and the run goes on.
TEST_F(PerRunTest, BoardWithoutHandleIsSkippedAndNamedInsteadOfFigures) {
    bench.SetUsbTargetAttached(link::kPerTxIndex, false);
    Start();
    bench.Journal().Clear();
    // The timers move on as usual although no board is open, but nothing is sent. The tick after
    // it then names the board.
    EXPECT_EQ(Cycle(), kMetering);
    EXPECT_EQ(Tick(), kCycleDue);
    EXPECT_TRUE(bench.Journal().Calls().empty());
    // The failed start logged one block of three lines, so the meter's own block begins at index
    // 3.
    EXPECT_EQ(LinesFrom(3), Block("@ No Tx USB Device  "));
    EXPECT_FALSE(run.LastTickSettled());
}

TEST_F(PerRunTest, RxBoardGoneAtARestartDuringTheRunIsNamedAtEachMeterTick) {
    bench.SetPerLossRate(0.0);
    Start();
    Cycle();
    TickAt(300);
    bench.SetUsbTargetAttached(link::kPerRxIndex, false);
    EXPECT_EQ(Start().outcome, link::Outcome::Failed(link::Failure::NoRxBoard));
    // The second round shows that a missing board does not end the run. Each round leaves a cycle
    // under way that was started without the RX board, which the part after the loop depends on.
    for (int cycle = 0; cycle < 2; ++cycle) {
        SCOPED_TRACE(cycle);
        const size_t from = log.Lines().size();
        EXPECT_EQ(Tick(), kCycleDue);
        EXPECT_EQ(LinesFrom(from), Block("@ No Rx USB Device  "));
        EXPECT_FALSE(run.LastTickSettled());
        EXPECT_EQ(Cycle(), kMetering);
    }

    // The board is back: the cycle under way was started without it and has no count; the
    // next one measures again.
    bench.SetUsbTargetAttached(link::kPerRxIndex, true);
    EXPECT_TRUE(Start().outcome.Ok());
    const size_t from = log.Lines().size();
    EXPECT_EQ(TickAt(1000), kCycleDue);
    // Both handles are good again at this tick, so the block comes from what the cycle start found
    // and not from a new look at the boards.
    EXPECT_EQ(LinesFrom(from), Block("@ No Rx USB Device  "));
    EXPECT_TRUE(run.LastTickWithoutCount());
    Cycle();
    EXPECT_EQ(TickAt(1000), kMetering);
    EXPECT_EQ(TickAt(1000), kCycleDue);
    EXPECT_TRUE(run.LastTickSettled());
}

// A count that could not be read, or a cycle a board did not take, is no count: the board's
// line of a PER start ends the cycle instead of figures, and the next cycle measures afresh.
TEST_F(PerRunTest, ACycleWithoutACountNamesTheBoardInsteadOfFigures) {
    bench.SetPerLossRate(1.0);
    struct Case {
        const char *name;
        std::function<void()> fault;
        const char *block;
    } cases[] = {
        {"count not read", [this] { bench.SetReadsDeliverNothing(true); },
         "@ Please check the connect between EVK and DUT (RX)"},
        {"RX board asleep", [this] { SendToSleep(bench, clock, sim::Target::PerRx); },
         "@ Please check the connect between EVK and DUT (RX)"},
        {"TX board asleep", [this] { SendToSleep(bench, clock, sim::Target::PerTx); },
         "@ Please check the connect between EVK and DUT (TX)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Start().timers, kCycleDue);
        Cycle();
        // Makes 700 the count to compare with. The later tick is given 700 too, so it would settle
        // if the fault went unnoticed.
        TickAt(700);
        c.fault();
        Cycle();
        const size_t from = log.Lines().size();

        // With only TX asleep the RX count can still be read and equals the last one. The failure
        // met at the cycle start has to win, or the tick would print a PER of 0.3.
        EXPECT_EQ(TickAt(700), kCycleDue);

        EXPECT_EQ(LinesFrom(from), Block(c.block));
        EXPECT_TRUE(run.LastTickWithoutCount());
        EXPECT_FALSE(run.LastTickSettled());
        // The cases share one bench and one run, so whichever fault was set is taken back here
        // before measuring again.
        bench.SetReadsDeliverNothing(false);
        bench.WakeByIo(sim::Target::PerRx);
        bench.WakeByIo(sim::Target::PerTx);
        // The count before the gap is not taken for a settled one.
        Cycle();
        EXPECT_EQ(TickAt(700), kMetering);
        EXPECT_EQ(TickAt(700), kCycleDue);
        EXPECT_TRUE(run.LastTickSettled());
    }
}

} // namespace
} // namespace kestran::per
