/*
 * Runs the Carrier command against the simulated bench and checks its outcome, log and memory
 * accesses. Carrier reads the previous code from 8007, writes 01 there and verifies it, switches
 * the PA when that applies, and then reads the start slot at 8006. A slot that is not 0 is polled
 * for up to three seconds, unless the previous code was already 1, in which case the start is
 * written at once. The simulated clock supplies the time, and faults are injected through bench
 * settings, through an observer called on bench calls, or through a LosingAdapter that stops
 * acting after a set number of calls.
 */
#include "rf/Carrier.h"

#include "RfBench.h"
#include "support/LosingAdapter.h"

#include <algorithm>
#include <functional>

namespace kestran::rf::test {
namespace {

class CarrierTest : public RfBench {
protected:
    // Without paLines this is twelve lines: three blocks of three (the parameter title and the two
    // commands) and three status lines. PA lines belong after the status of the verified code and
    // before the start title.
    Lines CarrierLog(const Lines &paLines = {}) {
        return Join({ParameterTitle(),
                     {kOk},
                     Block("@ Send Carrier Command "),
                     {kOk},
                     paLines,
                     Block("@ Send Start Carrier Command"),
                     {kOk}});
    }
    // Ticks of the start-slot reads.
    std::vector<uint32_t> StartSlotReadTicks() const {
        std::vector<uint32_t> ticks;
        // The command also reads 8007, so only reads of 8006 count towards the length of the wait.
        for (const sim::Call &call : bench.Journal().Of(sim::Op::ReadMemory))
            if (call.address == 0x8006)
                ticks.push_back(call.tick);
        return ticks;
    }
};

TEST_F(CarrierTest, IdleDutStartsAtOnceWithTheTwelveLineLog) {
    EXPECT_EQ(Carrier(Context(), {}), kCarriedOut);

    EXPECT_EQ(Log(), CarrierLog());
    ASSERT_EQ(Log().size(), 12u);
    EXPECT_EQ(Trace(), (Lines{"O", "R 8007", "W 8007 01", "R 8007", "R 8006", "W 8006 01"}));
    EXPECT_EQ(Dut(0x8007), 1);
}

// The previous code is 1 here, so one read of 8006 is followed by the start even though the slot
// is busy.
TEST_F(CarrierTest, RunningCarrierIsRestartedWithoutWaitingEvenWhenBusy) {
    bench.Poke(sim::Target::SwireDut, 0x8007, 1);
    bench.SetStartStuckBusy(true);

    Carrier(Context(), {});

    EXPECT_EQ(Log(), CarrierLog());
    EXPECT_EQ(Trace(), (Lines{"O", "R 8007", "W 8007 01", "R 8007", "R 8006", "W 8006 01"}));
    // Proves that the slot really read as busy; had it been 0, the start would say nothing about
    // the skipped wait.
    const auto busyRead = bench.Journal().Of(sim::Op::ReadMemory).back();
    EXPECT_NE(busyRead.data, std::vector<uint8_t>{0});
}

TEST_F(CarrierTest, StuckStartSlotIsPolledForAboutThreeSecondsThenTimesOut) {
    // Makes calls take simulated time, so the clock moves while the slot is polled and the limit
    // can be reached.
    bench.SetCallCost(1);
    bench.SetStartStuckBusy(true);

    EXPECT_EQ(Carrier(Context(), {}), Failed(Failure::Timeout));

    EXPECT_EQ(
        Log(),
        Join({ParameterTitle(), {kOk}, Block("@ Send Carrier Command "), {kOk}, {"Timeout"}}));
    const Lines trace = Trace();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "W 8006 01"), 0);
    EXPECT_EQ(trace.back(), "R 8006");
    const std::vector<uint32_t> ticks = StartSlotReadTicks();
    // The span runs from the first slot read to the last, so it measures the wait alone. The 5 ms
    // either way leaves room for the ticks the calls themselves take.
    EXPECT_GE(ticks.back() - ticks.front(), 2995u);
    EXPECT_LE(ticks.back() - ticks.front(), 3005u);
    // Every poll after the first read is a PrepareRead and a read.
    EXPECT_EQ(bench.Journal().Count(sim::Op::PrepareRead), ticks.size() - 1);
    EXPECT_EQ(Dut(0x8007), 1);
}

// The start slot turns 0 at the n-th poll, each poll costing 1000 ms: the time test after
// the read decides, also when the tick wraps during the wait.
TEST_F(CarrierTest, TimeTestFollowsEachPoll) {
    // The limit is inclusive: 3000 ms still starts, 4000 ms does not. 0xFFFFF800 lies 2048 ms
    // below the wrap, so a 3000 ms wait ends at tick 952, and only an unsigned 32-bit difference,
    // 952 - 0xFFFFF800 = 3000, gives the right elapsed time.
    struct Case {
        int freeAtPoll;
        uint32_t startTick;
        bool started;
    } cases[] = {
        {3, 1000, true},       // found 0 at exactly 3000 ms
        {4, 1000, false},      // found 0 at 4000 ms: too late
        {3, 0xFFFFF800, true}, // the tick wraps at the second poll
        {4, 0xFFFFF800, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "poll " << c.freeAtPoll << " tick " << c.startTick);
        platform::ManualClock caseClock(c.startTick);
        sim::SimulatedBench caseBench(caseClock);
        log::LineLog caseLog;
        caseBench.SetStartStuckBusy(true);
        int polls = 0;
        caseBench.SetObserver([&](const sim::Call &call) {
            // PrepareRead comes before the read of the same poll, so the time passes and the slot
            // is freed first, and the read of the n-th poll already sees the 0.
            if (call.op != sim::Op::PrepareRead)
                return;
            caseClock.Advance(1000);
            if (++polls == c.freeAtPoll)
                caseBench.SetStartStuckBusy(false);
        });

        const Outcome outcome = Carrier({{caseBench, caseClock}, profile, mailbox, caseLog}, {});

        EXPECT_EQ(outcome, c.started ? kCarriedOut : Failed(Failure::Timeout));
        EXPECT_EQ(polls, c.freeAtPoll);
        EXPECT_EQ(caseLog.Lines().back() == "Timeout", !c.started);
        // The last read is 0 in the late cases too, so it is the elapsed time and not a busy slot
        // that makes them time out.
        EXPECT_EQ(caseBench.Journal().Of(sim::Op::ReadMemory).back().data, std::vector<uint8_t>{0});
        // When the command times out, the last write remains the code at 8007.
        EXPECT_EQ(caseBench.Journal().Of(sim::Op::WriteMemory).back().address == 0x8006, c.started);
    }
}

TEST_F(CarrierTest, PaLinesComeBetweenTheCommandAndTheStartOnlyInDirectModeWhenTicked) {
    struct Case {
        bool ticked;
        bool paEnable;
        bool paLines;
    } cases[] = {{true, false, true}, {true, true, false}, {false, false, false}};
    const Lines paLines = Join({{kOk},
                                Block(TitleLine("Set Tx  Output High", 17)),
                                Block(TitleLine("Set reg_703  value:  01", 0)),
                                Block(TitleLine("Set Rx  Output Low", 17)),
                                Block(TitleLine("Set reg_713  value:  00", 0))});
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.ticked << c.paEnable);
        Restart();
        profile.pa_enable = c.paEnable;

        Carrier(Context(), {c.ticked, 0, 1, "PA0", "PA1"});

        EXPECT_EQ(Log(), CarrierLog(c.paLines ? paLines : Lines{}));
        const Lines pa = {"O", "R 703", "W 703 01", "R 713", "W 713 00"};
        // The PA is switched after the code is verified but before the slot is read, so it is
        // already set when a wait for the slot would begin.
        EXPECT_EQ(Trace(), Join({{"O", "R 8007", "W 8007 01", "R 8007"},
                                 c.paLines ? pa : Lines{},
                                 {"R 8006", "W 8006 01"}}));
    }
}

TEST_F(CarrierTest, FailuresEndTheCommandBeforeTheStartSlot) {
    struct Case {
        const char *name;
        std::function<void(sim::SimulatedBench &)> fault;
        Failure why;
        Lines log;
        Lines trace;
    } cases[] = {
        {"no adapter",
         [](auto &b) { b.SetAdapterAttached(false); },
         Failure::AdapterNotFound,
         Join({ParameterTitle(), {kNotFound}}),
         {"O"}},
        {"silent DUT",
         [](auto &b) { b.SetDutSilent(true); },
         Failure::NoSwireSlave,
         Join({ParameterTitle(), {kNoSlave}}),
         {"O"}},
        {"echo mismatch",
         [](auto &b) { b.SetEchoMismatchAt(0x8007); },
         Failure::ReadBackMismatch,
         Join({ParameterTitle(), {kOk}, Block("@ Send Carrier Command "), {kNoSlave}}),
         {"O", "R 8007", "W 8007 01", "R 8007"}},
        // The link check passes, then the DUT's reads go dead: the previous code was not
        // read, so nothing is decided by it.
        {"reads deliver nothing",
         [](auto &b) {
             // The observer waits for SetSwireMode because reads that failed from the outset would
             // make the link check fail instead, and the read of 8007 would never be reached.
             b.SetObserver([&b](const sim::Call &call) {
                 if (call.op == sim::Op::SetSwireMode)
                     b.SetReadsDeliverNothing(true);
             });
         },
         Failure::CallFailed,
         Join({ParameterTitle(), {kOk}, Block("@ Send Carrier Command "), {kNoSlave}}),
         {"O", "R 8007"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fault stays set on its bench, so each case gets a new one.
        sim::SimulatedBench caseBench(clock);
        log::LineLog caseLog;
        c.fault(caseBench);

        EXPECT_EQ(Carrier({{caseBench, clock}, profile, mailbox, caseLog}, {}), Failed(c.why));

        EXPECT_EQ(caseLog.Lines(), c.log);
        EXPECT_EQ(MemoryTrace(caseBench.Journal()), c.trace);
    }
}

// An adapter lost at a read the carrier decides by, or at its start flag: the failure line
// in place of what would follow, never a start on a byte that was not read.
TEST_F(CarrierTest, CallsThatDoNotActEndTheCommandWithTheFailureLine) {
    const Lines head = Join({ParameterTitle(), {kOk}, Block("@ Send Carrier Command ")});
    struct Case {
        const char *name;
        size_t answered; // the open and the link check take 9 calls
        Lines log;
    };
    // The lost call is the one after those answered. With 9 answered it is the read of the
    // previous code; the code write, its read-back and the busy read are calls 11 to 13, so 12
    // answered loses the busy read and 13 loses the start write.
    const Case cases[] = {
        {"previous code", 9, Join({head, {kNoSlave}})},
        {"busy byte", 12, Join({head, {kOk, kNoSlave}})},
        {"start flag", 13, Join({head, {kOk}, Block("@ Send Start Carrier Command"), {kNoSlave}})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        testsupport::LosingAdapter lost(bench, c.answered);

        EXPECT_EQ(Carrier({{lost, clock}, profile, mailbox, log}, {}), Failed(Failure::CallFailed));

        EXPECT_EQ(Log(), c.log);
        // Exactly one call goes unanswered, so the command neither retries nor goes on after it.
        EXPECT_EQ(lost.Calls(), c.answered + 1);
    }
}

// The DUT stops answering while the start slot is polled: the poll's failure ends the wait
// at once, not the timeout three seconds on.
TEST_F(CarrierTest, APollThatReadsNothingEndsTheWait) {
    // The first read must find the slot busy, or the command would start without polling and the
    // observer would never switch the reads off.
    bench.SetStartStuckBusy(true);
    bench.SetObserver([this](const sim::Call &call) {
        if (call.op == sim::Op::PrepareRead)
            bench.SetReadsDeliverNothing(true);
    });

    EXPECT_EQ(Carrier(Context(), {}), Failed(Failure::CallFailed));

    EXPECT_EQ(Log(),
              Join({ParameterTitle(), {kOk}, Block("@ Send Carrier Command "), {kOk}, {kNoSlave}}));
    EXPECT_EQ(bench.Journal().Count(sim::Op::PrepareRead), 1u);
}

} // namespace
} // namespace kestran::rf::test
