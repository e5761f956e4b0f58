// The shared command steps against the simulated bench.

#include "link/CommandSteps.h"
#include "sim/Board.h"
#include "support/ExpectViolations.h"
#include "support/LosingAdapter.h"
#include "support/SimCommandBench.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kestran::link {
namespace {

using testsupport::kBanner;
using testsupport::Lines;

// What a step returns when the echo arrived but held a different value, as opposed to CallFailed,
// where nothing arrived to compare.
const Outcome kMismatch = Outcome::Failed(Failure::ReadBackMismatch);

class CommandStepsTest : public testsupport::SimCommandTest {
protected:
    // Opens and checks the link first, then clears the log, so what a test reads afterwards comes
    // from VerifiedWrite alone and not from the link check's status line.
    Outcome WriteChannel(uint8_t value) {
        const Handle handle = OpenAndCheck(Context()).handle;
        log.Clear();
        return VerifiedWrite(Context(), handle, profiles::Slot::Channel, value,
                             "@ Set Channel:2402");
    }
};

TEST_F(CommandStepsTest, VerifiedWriteReportsAnEchoThatMatches) {
    EXPECT_EQ(WriteChannel(2), Outcome());
    EXPECT_EQ(log.Lines(), (Lines{kBanner, "@ Set Channel:2402", kBanner, "VK58 EVK: Swire OK"}));
    // Looks at the simulated DUT itself, so the test does not rest on the echo alone.
    EXPECT_EQ(bench.Peek(sim::Target::SwireDut, 0x8009), 2);
}

TEST_F(CommandStepsTest, VerifiedWriteFailsOnABadEchoOrNoEcho) {
    struct Case {
        // A plain function pointer is enough because the lambdas capture nothing and get the bench
        // as an argument.
        void (*fault)(sim::SimulatedBench &);
        Outcome outcome;
    };
    const Case cases[] = {
        {[](sim::SimulatedBench &b) { b.SetEchoMismatchAt(0x8009); }, kMismatch},
        // A read that delivered nothing is known to have failed: no echo was compared.
        {[](sim::SimulatedBench &b) { b.SetReadsDeliverNothing(true); },
         Outcome::Failed(Failure::CallFailed)},
    };
    for (const Case &c : cases) {
        c.fault(bench);
        for (const uint8_t value : {0x00, 0x02, 0xFF}) {
            SCOPED_TRACE(int{value});
            // The simulator reports a violation for a channel above kTopChannel, and this declares
            // it expected for just those values. The object is named so that it lasts to the end
            // of the loop body and is in place during the write.
            const auto outsideBand = testsupport::ExpectViolations::If(
                value > sim::kTopChannel, sim::ViolationKind::ValueOutOfRange);
            EXPECT_EQ(VerifiedWrite(Context(), bench.OpenAdapter(kAdapterIndex),
                                    profiles::Slot::Channel, value, "@ step"),
                      c.outcome);
            // The log is not cleared between rounds, so only its last line belongs to this write
            // for certain.
            EXPECT_EQ(log.Lines().back(), "VK58 EVK: No Swire Slave Device");
        }
        // All cases share one bench, so both faults are taken back before the next case sets its
        // own.
        bench.SetEchoMismatchAt(std::nullopt);
        bench.SetReadsDeliverNothing(false);
    }
}

// An adapter lost before the step (a bridge that died): the step shows the line of a slot
// the DUT did not take, and fails; nothing that did not act passes for done.
TEST_F(CommandStepsTest, StepsWhoseCallsDoNotActFailTheirCommand) {
    // Opened on the working bench, so the steps below get a valid handle and fail only because the
    // adapter is lost afterwards.
    const Handle handle = OpenAndCheck(Context()).handle;
    struct Case {
        const char *name;
        std::function<Outcome(const CommandContext &)> step;
        Lines log;
        // Calls the step is expected to attempt. A verified write makes 2, so it still tries the
        // read back after its write has failed.
        size_t calls;
    };
    const Case cases[] = {
        {"verified write",
         [&](const CommandContext &c) {
             return VerifiedWrite(c, handle, profiles::Slot::Channel, 2, "@ step");
         },
         {kBanner, "@ step", kBanner, kNoSwireSlave.data()},
         2},
        {"start step",
         [&](const CommandContext &c) { return StartStep(c, handle, kStartTestCommand); },
         {kBanner, kStartTestCommand.data(), kBanner, kNoSwireSlave.data()},
         1},
        {"reset",
         [&](const CommandContext &c) { return LoggedResetDut(c, handle); },
         {kBanner, "@Reset DUT", kBanner, kNoSwireSlave.data()},
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The 0 lets no call through to the bench. A new object for each case starts its count
        // from nothing.
        testsupport::LosingAdapter lost(bench, 0);
        log.Clear();

        // The same context as the fixture's, with the losing adapter in the bench's place.
        EXPECT_EQ(c.step({{lost, clock}, profile, mailbox, log}),
                  Outcome::Failed(Failure::CallFailed));

        EXPECT_EQ(log.Lines(), c.log);
        EXPECT_EQ(lost.Calls(), c.calls);
    }
    testsupport::LosingAdapter lost(bench, 0);
    // Filled beforehand so the check after the read can tell that a failed ReadSlot left the first
    // byte as it was.
    uint8_t count[4] = {1, 2, 3, 4};
    EXPECT_FALSE(
        ReadSlot({{lost, clock}, profile, mailbox, log}, handle, profiles::Slot::RxCount, count));
    EXPECT_EQ(count[0], 1);
    // The plain ResetDut reports the loss through its result, while LoggedResetDut above turns it
    // into an outcome and a log line.
    EXPECT_FALSE(ResetDut(lost, clock, handle));
}

// A two-byte slot goes out in one write and fails when either byte reads back wrong.
TEST_F(CommandStepsTest, WideSlotIsWrittenAtOnceAndVerifiedByteByByte) {
    struct Case {
        const char *name;
        // Address whose echo is spoiled. The slot covers 0x8014 and 0x8015, so the second and
        // third cases spoil one byte each, and nullopt spoils none.
        std::optional<uint32_t> mismatchAt;
        Outcome outcome;
        std::string line;
    };
    const Case cases[] = {
        {"both match", std::nullopt, Outcome(), "VK58 EVK: Swire OK"},
        {"first byte", 0x8014, kMismatch, "VK58 EVK: No Swire Slave Device"},
        {"second byte", 0x8015, kMismatch, "VK58 EVK: No Swire Slave Device"},
    };
    const std::array<uint8_t, 2> pair = {0x0C, 0x10};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bench.SetEchoMismatchAt(c.mismatchAt);
        const Handle handle = OpenAndCheck(Context()).handle;
        // Comes after the link check so that its status line and calls do not count in the log and
        // trace compared below.
        Restart();

        EXPECT_EQ(WriteAndVerify(Context(), handle, profiles::Slot::Pa, pair), c.outcome);

        EXPECT_EQ(Log(), Lines{c.line});
        // One write carries both bytes and one read follows, in the failing cases too: a mismatch
        // leads to no second attempt.
        EXPECT_EQ(Trace(), (Lines{"W 8014 0C 10", "R 8014"}));
    }
}

// The adapter is present in both halves, yet a failed check returns handle 0, so callers can't go
// on with a link that is down. Only the profile's swire_laddr changes between the halves, and once
// it matches the DUT's variant the link comes up. The log holds both status lines because nothing
// clears it in between.
TEST_F(CommandStepsTest, OpenAndCheckFollowsTheProfileVariant) {
    bench.SetDutLinkVariant(2);
    const CheckedLink down = OpenAndCheck(Context());
    EXPECT_EQ(down.handle, 0u);
    EXPECT_FALSE(down.Up());
    EXPECT_EQ(down.outcome, Outcome::Failed(Failure::NoSwireSlave));
    profile.swire_laddr = 2;
    const CheckedLink up = OpenAndCheck(Context());
    EXPECT_NE(up.handle, 0u);
    EXPECT_TRUE(up.Up());
    EXPECT_EQ(log.Lines(), (Lines{"VK58 EVK: No Swire Slave Device", "VK58 EVK: Swire OK"}));
}

// The handle is 0 here just as it is for a silent DUT, so the outcome and the status line are what
// tell the two apart.
TEST_F(CommandStepsTest, OpenAndCheckWithoutAdapter) {
    bench.SetAdapterAttached(false);
    const CheckedLink link = OpenAndCheck(Context());
    EXPECT_EQ(link.handle, 0u);
    EXPECT_EQ(link.outcome, Outcome::Failed(Failure::AdapterNotFound));
    EXPECT_EQ(log.Lines(), Lines{"VK58 EVK: Not Found"});
}

TEST_F(CommandStepsTest, StartStepStartsTheFirmware) {
    const Handle handle = OpenAndCheck(Context()).handle;
    // The command has to be in its slot before the start, because the activity checked below
    // follows from it: value 1 gives Carrier.
    ASSERT_EQ(VerifiedWrite(Context(), handle, profiles::Slot::Command, 1, "@ carrier"), Outcome());
    StartStep(Context(), handle, kStartTestCommand);
    EXPECT_EQ(bench.BoardOf(sim::Target::SwireDut).Fw().CurrentActivity(), sim::Activity::Carrier);
    EXPECT_EQ(log.Lines().back(), "VK58 EVK: Swire OK");
}

TEST_F(CommandStepsTest, ResetDutWritesTheResetByteAndWaits) {
    bench.SetCallCost(0); // the times below are the command's own waits
    const Handle handle = OpenAndCheck(Context()).handle;
    ASSERT_EQ(VerifiedWrite(Context(), handle, profiles::Slot::Command, 3, "@ rx"), Outcome());
    // Taken after the verified write, so the single tick measured below belongs to ResetDut alone.
    const uint32_t before = clock.Tick();
    ResetDut(bench, clock, handle);
    EXPECT_EQ(clock.Tick() - before, 1u);
    EXPECT_EQ(bench.Peek(sim::Target::SwireDut, 0x8007), 0);
}

} // namespace
} // namespace kestran::link
