// The shared command steps against the simulated bench.

#include "link/CommandSteps.h"
#include "log/LogBlocks.h"
#include "sim/Board.h"
#include "sim/SimulatedBench.h"
#include "support/ExpectViolations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestran::link {
namespace {

using Lines = std::vector<std::string>;
const std::string kBanner(log::kBanner);

class CommandStepsTest : public ::testing::Test {
protected:
    CommandContext Context() { return {{bench, clock}, profile, mailbox, log}; }
    bool WriteChannel(uint8_t value) {
        const Handle handle = OpenAndCheck(Context());
        log.Clear();
        return VerifiedWrite(Context(), handle, profiles::Slot::Channel, value,
                             "@ Set Channel:2402");
    }

    platform::ManualClock clock;
    sim::SimulatedBench bench{clock};
    profiles::CHIP_S profile;
    profiles::MailboxMap mailbox;
    log::LineLog log;
};

TEST_F(CommandStepsTest, VerifiedWriteReportsAnEchoThatMatches) {
    EXPECT_TRUE(WriteChannel(2));
    EXPECT_EQ(log.Lines(), (Lines{kBanner, "@ Set Channel:2402", kBanner, "VK58 EVK: Swire OK"}));
    EXPECT_EQ(bench.Peek(sim::Target::SwireDut, 0x8009), 2);
}

TEST_F(CommandStepsTest, VerifiedWriteFailsOnABadEchoOrNoEcho) {
    const auto mismatch = [](sim::SimulatedBench &b) { b.SetEchoMismatchAt(0x8009); };
    const auto nothing = [](sim::SimulatedBench &b) { b.SetReadsDeliverNothing(true); };
    for (const auto &fault : {+mismatch, +nothing}) {
        fault(bench);
        for (const uint8_t value : {0x00, 0x02, 0xFF}) {
            SCOPED_TRACE(int{value});
            const auto outsideBand = testsupport::ExpectViolations::If(
                value > sim::kTopChannel, sim::ViolationKind::ValueOutOfRange);
            EXPECT_FALSE(VerifiedWrite(Context(), bench.OpenAdapter(kAdapterIndex),
                                       profiles::Slot::Channel, value, "@ step"));
            EXPECT_EQ(log.Lines().back(), "VK58 EVK: No Swire Slave Device");
        }
        bench.SetEchoMismatchAt(std::nullopt);
        bench.SetReadsDeliverNothing(false);
    }
}

TEST_F(CommandStepsTest, OpenAndCheckFollowsTheProfileVariant) {
    bench.SetDutLinkVariant(2);
    EXPECT_EQ(OpenAndCheck(Context()), 0u);
    profile.swire_laddr = 2;
    EXPECT_NE(OpenAndCheck(Context()), 0u);
    EXPECT_EQ(log.Lines(), (Lines{"VK58 EVK: No Swire Slave Device", "VK58 EVK: Swire OK"}));
}

TEST_F(CommandStepsTest, StartStepStartsTheFirmware) {
    const Handle handle = OpenAndCheck(Context());
    ASSERT_TRUE(VerifiedWrite(Context(), handle, profiles::Slot::Command, 1, "@ carrier"));
    StartStep(Context(), handle, kStartTestCommand);
    EXPECT_EQ(bench.BoardOf(sim::Target::SwireDut).Fw().CurrentActivity(), sim::Activity::Carrier);
    EXPECT_EQ(log.Lines().back(), "VK58 EVK: Swire OK");
}

TEST_F(CommandStepsTest, ResetDutWritesTheResetByteAndWaits) {
    const Handle handle = OpenAndCheck(Context());
    ASSERT_TRUE(VerifiedWrite(Context(), handle, profiles::Slot::Command, 3, "@ rx"));
    const uint32_t before = clock.Tick();
    ResetDut(bench, clock, handle);
    EXPECT_EQ(clock.Tick() - before, 1u);
    EXPECT_EQ(bench.Peek(sim::Target::SwireDut, 0x8007), 0);
}

} // namespace
} // namespace kestran::link
