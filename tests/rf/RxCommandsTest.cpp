/*
 * Checks the receive commands on the simulated bench: starting an Rx test, and reading the packet
 * count and the RSSI. RxTest writes 03 to 8007, reads it back and starts with a write to 8006,
 * with an optional DUT reset before and an optional PA switch in between. The two read-outs read
 * one address each and return a Reading, whose value is empty when the outcome is a failure. Log,
 * trace and result are compared together, since a failed read must show in all the places a caller
 * or user looks.
 */
#include "rf/RxCommands.h"

#include "RfBench.h"

#include <functional>
#include <optional>

namespace kestran::rf::test {
namespace {

class RxCommandsTest : public RfBench {};

// The reset has a title but no status line of its own, so the log grows by just one block, and its
// write to 6f comes before the command's.
TEST_F(RxCommandsTest, RxTestResetsTheDutFirstOnlyWithBugReset) {
    for (const bool bugReset : {false, true}) {
        SCOPED_TRACE(bugReset);
        Restart();
        profile.bug_reset = bugReset;

        EXPECT_EQ(RxTest(Context(), {}), kCarriedOut);

        EXPECT_EQ(Log(), Join({ParameterTitle(),
                               {kOk},
                               bugReset ? Block("@Reset DUT") : Lines{},
                               Block("@ Send Rx Command "),
                               {kOk},
                               Block("@ Send Start Rx Command"),
                               {kOk}}));
        EXPECT_EQ(Trace(), Join({{"O"},
                                 bugReset ? Lines{"W 6f 20"} : Lines{},
                                 {"W 8007 03", "R 8007", "W 8006 01"}}));
    }
}

// The first memory write is the reset at 6f, the second the command at 8007. With calls costing no
// time, the tick between them can only come from the wait.
TEST_F(RxCommandsTest, ResetIsFollowedByOneMillisecond) {
    bench.SetCallCost(0); // the times below are the command's own waits
    profile.bug_reset = true;

    RxTest(Context(), {});

    const auto writes = bench.Journal().Of(sim::Op::WriteMemory);
    ASSERT_GE(writes.size(), 2u);
    EXPECT_EQ(writes[1].tick - writes[0].tick, 1u);
}

// The observer notes how long the log is at each of these calls: 0 lines when the adapter is
// opened, 3 once the title is printed. A title printed first would make the first number 3.
TEST_F(RxCommandsTest, RxTestOpensTheAdapterBeforeItsTitle) {
    std::vector<size_t> logSizeAt;
    bench.SetObserver([&](const sim::Call &call) {
        if (call.op == sim::Op::OpenAdapter || call.op == sim::Op::WriteRegister)
            logSizeAt.push_back(Log().size());
    });

    RxTest(Context(), {});

    ASSERT_GE(logSizeAt.size(), 2u);
    EXPECT_EQ(logSizeAt[0], 0u); // OpenAdapter
    EXPECT_EQ(logSizeAt[1], 3u); // the link check, after the title
}

// The PA step sits between the command and the start, so the pins are switched before reception
// begins. Its own status line explains the two kOk in a row.
TEST_F(RxCommandsTest, RxTestSwitchesThePaToRx) {
    RxTest(Context(), {true, 0, 1, "PA0", "PA1"});

    EXPECT_EQ(Log(), Join({ParameterTitle(),
                           {kOk},
                           Block("@ Send Rx Command "),
                           {kOk},
                           {kOk},
                           Block(TitleLine("Set Tx  Output Low", 17)),
                           Block(TitleLine("Set reg_703  value:  00", 0)),
                           Block(TitleLine("Set Rx  Output High", 17)),
                           Block(TitleLine("Set reg_713  value:  02", 0)),
                           Block("@ Send Start Rx Command"),
                           {kOk}}));
}

// The dump shows the four bytes in memory order, lowest first: 266 is 0x10A and appears as 0A 01
// 00 00. INT32_MIN has only its top bit set, so 80 comes last.
TEST_F(RxCommandsTest, RxCountIsDumpedAndPrintedAsSigned32Bits) {
    struct Case {
        int32_t count;
        const char *dump;
        const char *printed;
    } cases[] = {
        {266, "800c    0A 01 00 00", "@ the number of received packets:266"},
        {0, "800c    00 00 00 00", "@ the number of received packets:0"},
        {-1, "800c    FF FF FF FF", "@ the number of received packets:-1"},
        {INT32_MIN, "800c    00 00 00 80", "@ the number of received packets:-2147483648"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        Restart();
        bench.SetRxCount(sim::Target::SwireDut, c.count);

        const Reading reading = ReadRxCount(Context());

        EXPECT_EQ(reading.outcome, kCarriedOut);
        EXPECT_EQ(reading.value, c.count);
        EXPECT_EQ(Log(), Join({{kOk},
                               Block("@ Read the number of received packets"),
                               {kOk},
                               {c.dump, c.printed}}));
        EXPECT_EQ(Trace(), (Lines{"O", "R 800c"}));
    }
}

// One byte in two's complement: -60 is stored as 256 - 60 = 196, or C4. The cases 127 and -128 are
// the ends of the range, where a wrong sign would show.
TEST_F(RxCommandsTest, RssiIsDumpedAndPrintedAsSigned8Bits) {
    struct Case {
        int8_t rssi;
        const char *dump;
        const char *printed;
    } cases[] = {{-60, "8004    C4", "@ the value of the RSSI:-60dBm"},
                 {127, "8004    7F", "@ the value of the RSSI:127dBm"},
                 {-128, "8004    80", "@ the value of the RSSI:-128dBm"},
                 {-1, "8004    FF", "@ the value of the RSSI:-1dBm"}};
    for (const Case &c : cases) {
        // Without the cast an int8_t would be streamed as a character, not as a number.
        SCOPED_TRACE(static_cast<int>(c.rssi));
        Restart();
        bench.SetRssi(c.rssi);

        const Reading reading = ReadRssi(Context());

        EXPECT_EQ(reading.outcome, kCarriedOut);
        EXPECT_EQ(reading.value, c.rssi);
        EXPECT_EQ(Log(),
                  Join({{kOk}, Block("@ Read the value of the RSSI"), {kOk}, {c.dump, c.printed}}));
        EXPECT_EQ(Trace(), (Lines{"O", "R 8004"}));
    }
}

TEST_F(RxCommandsTest, HighFamilyAddressesAreLowerCaseInTheDumpLines) {
    UseLinkVariant(2);
    bench.SetRssi(-60);
    bench.SetRxCount(sim::Target::SwireDut, 266);

    ReadRssi(Context());
    ReadRxCount(Context());

    EXPECT_EQ(Log()[5], "c0000004    C4");
    EXPECT_EQ(Log()[12], "c000000c    0A 01 00 00");
    EXPECT_EQ(Trace(), (Lines{"O", "R c0000004", "O", "R c000000c"}));
}

TEST_F(RxCommandsTest, ReadOutsThatReadNothingShowTheFailureInsteadOfAValue) {
    bench.SetRssi(-60);
    bench.SetRxCount(sim::Target::SwireDut, 266);
    // Reads go dead only from the SetSwireMode call on, so the link check still passes and the
    // failure hits the read-out itself.
    bench.SetObserver([this](const sim::Call &call) {
        if (call.op == sim::Op::SetSwireMode)
            bench.SetReadsDeliverNothing(true);
    });

    // The zeros in the buffers were never read: no dump line, no value.
    const Reading count = ReadRxCount(Context());
    bench.SetReadsDeliverNothing(false); // for the next link check; the observer goes on

    const Reading rssi = ReadRssi(Context());

    EXPECT_EQ(count.outcome, Failed(Failure::CallFailed));
    EXPECT_EQ(count.value, std::nullopt);
    EXPECT_EQ(rssi.outcome, Failed(Failure::CallFailed));
    EXPECT_EQ(rssi.value, std::nullopt);
    // The two commands report the failure differently: the count shows kNoSlave where its second
    // kOk would be, the RSSI shows it after that kOk. The kOk following the first kNoSlave is
    // already the RSSI's link status.
    EXPECT_EQ(Log(), Join({{kOk},
                           Block("@ Read the number of received packets"),
                           {kNoSlave, kOk},
                           Block("@ Read the value of the RSSI"),
                           {kOk, kNoSlave}}));
}

// Without an adapter the read-outs print no title at all, while RxTest still prints its parameter
// title before the status.
TEST_F(RxCommandsTest, ReadOutsWithoutALinkOnlyPrintTheStatus) {
    bench.SetAdapterAttached(false);
    // A count other than zero, so that a value read despite the missing link could not pass for an
    // empty one.
    bench.SetRxCount(sim::Target::SwireDut, 266);

    const Reading count = ReadRxCount(Context());
    const Reading rssi = ReadRssi(Context());
    const Outcome rxTest = RxTest(Context(), {});

    EXPECT_EQ(Log(), Join({{kNotFound, kNotFound}, ParameterTitle(), {kNotFound}}));
    EXPECT_EQ(Trace(), (Lines{"O", "O", "O"}));
    EXPECT_EQ(count.outcome, Failed(Failure::AdapterNotFound));
    EXPECT_EQ(count.value, std::nullopt);
    EXPECT_EQ(rssi.outcome, Failed(Failure::AdapterNotFound));
    EXPECT_EQ(rxTest, Failed(Failure::AdapterNotFound));
}

TEST_F(RxCommandsTest, FailuresOfEachRxCommand) {
    using Command = std::function<Outcome(const link::CommandContext &)>;
    const Command rxTest = [](const link::CommandContext &context) { return RxTest(context, {}); };
    // Drops the value so that the read-outs fit the same signature as RxTest.
    const Command count = [](const link::CommandContext &context) {
        return ReadRxCount(context).outcome;
    };
    const Command rssi = [](const link::CommandContext &context) {
        return ReadRssi(context).outcome;
    };
    struct Case {
        const char *name;
        Command command;
        std::function<void(sim::SimulatedBench &)> fault;
        Failure why;
    } cases[] = {
        {"RxTest, silent DUT", rxTest, [](auto &b) { b.SetDutSilent(true); },
         Failure::NoSwireSlave},
        {"RxTest, command mismatch", rxTest, [](auto &b) { b.SetEchoMismatchAt(0x8007); },
         Failure::ReadBackMismatch},
        {"count, DUT of another variant", count, [](auto &b) { b.SetDutLinkVariant(2); },
         Failure::NoSwireSlave},
        {"RSSI, silent DUT", rssi, [](auto &b) { b.SetDutSilent(true); }, Failure::NoSwireSlave},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.fault(bench);

        EXPECT_EQ(c.command(Context()), Failed(c.why));

        // The log is not restarted between cases, so only its last line is compared. A read-back
        // mismatch ends in the same line as a silent DUT; the outcome alone tells them apart.
        EXPECT_EQ(Log().back(), kNoSlave);
        // Takes back every fault that a case may have set, or it would carry over into the next
        // one.
        bench.SetDutSilent(false);
        bench.SetEchoMismatchAt(std::nullopt);
        bench.SetDutLinkVariant(0);
    }
}

} // namespace
} // namespace kestran::rf::test
