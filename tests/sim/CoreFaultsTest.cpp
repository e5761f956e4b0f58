// The strict DUT catches what the core gets wrong even where every read-back matches: a
// command block addressed in the wrong family, a value in the wrong slot, a code the
// firmware does not know.

#include "link/CommandSteps.h"
#include "pm/SleepTest.h"
#include "rf/Carrier.h"
#include "rf/RadioSettings.h"
#include "rf/TxBurst.h"
#include "support/SimCommandBench.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kestran::sim::test {
namespace {

using Kind = ViolationKind;
using profiles::Slot;
using testsupport::ExpectViolations;

// Runs the core's own command steps against the simulated bench and compares two verdicts: the
// last log line, which is what the core believes, and the violations the bench recorded. The
// family tests run the same command list with the mailbox on the wrong and then on the right
// block. The slot test sends one valid channel byte to various slots, and the last test sends
// unknown command codes. In most cases the log ends with this OK line although the DUT was
// addressed wrongly.
const std::string kSwireOk = "VK58 EVK: Swire OK";

using Command = std::function<void(const link::CommandContext &)>;

struct CommandCase {
    std::string name;
    Command run;
};

// Three of these put the DUT to work; Set_Channel is a mere setting and leaves it idle, which the
// tests below rely on.
const CommandCase kCommands[] = {
    {"Carrier", [](const link::CommandContext &c) { rf::Carrier(c, {}); }},
    {"Set_Channel", [](const link::CommandContext &c) { rf::SetChannel(c, "2402"); }},
    {"PRBS9", [](const link::CommandContext &c) { rf::TxBurst(c, rf::TxPayload::Prbs9, 1, {}); }},
    {"deep",
     [](const link::CommandContext &c) {
         pm::SendSleepCommand(c, {pm::SleepButton::Deep, "deep", pm::WakeUp::Io, 0, "3"});
     }},
};

// A DUT whose chip has its command block at 0x40000.
struct FamilyOneBench : testsupport::SimCommandBench {
    FamilyOneBench() {
        // The family must be in the profile before the boards are declared from it. The mailbox is
        // left alone, so a test has to select the matching family itself.
        profile.swire_laddr = 1;
        DeclareBoards();
    }
    // Nine characters are exactly the length of "DUT: idle", so any other activity compares
    // unequal whatever follows it.
    std::string DutState() const { return bench.DescribeBoards().substr(0, 9); }
};

TEST(CoreFaultsTest, MailboxOfAnotherFamilyLooksFineInTheLogButIsCaught) {
    for (const CommandCase &command : kCommands) {
        SCOPED_TRACE(command.name);
        FamilyOneBench world; // the mailbox left on the 0x8000 family
        ExpectViolations unmapped(Kind::UnmappedAddress);

        command.run(world.Context());

        EXPECT_EQ(world.log.Lines().back(), kSwireOk);
        // The total equals the number expected here, so no violation of another kind slipped in.
        EXPECT_EQ(world.bench.ViolationCount(), unmapped.Seen().size());
        EXPECT_GE(unmapped.Seen().size(), 3u); // reads and writes of the block, the start flag
        // The mask drops the slot offset: 0x8007 becomes 0x8000. The accesses must all lie in the
        // block of the wrong family.
        for (const Violation &violation : unmapped.Seen())
            EXPECT_EQ(violation.address & 0xFFFFFF00u, 0x8000u) << violation.text;
        EXPECT_EQ(world.DutState(), "DUT: idle"); // the DUT did nothing
    }
}

TEST(CoreFaultsTest, TheSameCommandsInTheDutsFamilyRunWithoutAViolation) {
    for (const CommandCase &command : kCommands) {
        SCOPED_TRACE(command.name);
        FamilyOneBench world;
        // The one difference from the test above: mailbox and DUT now agree on the block address.
        profiles::SelectMailboxFamily(world.mailbox, 1);

        command.run(world.Context());

        EXPECT_EQ(world.log.Lines().back(), kSwireOk);
        EXPECT_EQ(world.bench.ViolationCount(), 0u);
        // Compares two truth values, so it checks both ways: Set_Channel must leave the DUT idle
        // and the other commands must not.
        EXPECT_EQ(world.DutState() == "DUT: idle", command.name == "Set_Channel");
    }
}

// A setting step as the RF page builds it (verified write, then the start flag) with the
// channel byte of 2480 MHz sent to `slot`.
void SendChannelTo(const link::CommandContext &context, Slot slot) {
    const link::Handle handle = link::OpenAndCheck(context).handle;
    // The start flag is sent only after a matching read-back. A slot that refuses the write
    // therefore yields one violation and no second one from a start.
    if (link::VerifiedWrite(context, handle, slot, protocol::ChannelByte(2480),
                            "@ Set Channel:2480")
            .Ok())
        link::StartStep(context, handle, link::kStartTestCommand);
}

// The byte for 2480 MHz is 80, which is valid as a channel but too large for a hop flag, packet
// count, RF mode or power index, and no known command code. In the parameter slot it is stored
// quietly and reported at the start flag.
TEST(CoreFaultsTest, AValueInTheWrongSlotIsCaught) {
    struct Case {
        std::string name;
        Slot slot;
        // In the order they are reported: in the command slot, first the unknown code and then the
        // start that finds no command.
        std::vector<Kind> violations;
        // Whether the core ends with the OK line. This stays true for most wrong slots, since they
        // store the byte and read it back unchanged.
        bool readBackMatches;
    } cases[] = {
        {"the channel slot itself", Slot::Channel, {}, true},
        {"hop slot", Slot::Hop, {Kind::ValueOutOfRange}, true},
        {"packet-count slot", Slot::PacketCount, {Kind::ValueOutOfRange}, true},
        {"RF-mode slot", Slot::RfMode, {Kind::ValueOutOfRange}, true},
        {"parameter slot, taken for a power", Slot::Parameter, {Kind::ValueOutOfRange}, true},
        {"command slot", Slot::Command, {Kind::UnknownCommand, Kind::StartWithoutCommand}, true},
        {"RSSI slot", Slot::Rssi, {Kind::WrongAccess}, false},
        {"RX-count slot", Slot::RxCount, {Kind::WrongAccess}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new bench for each case, so settings from an earlier case cannot count as new at this
        // start.
        testsupport::SimCommandBench world;
        ExpectViolations expected(c.violations);

        SendChannelTo(world.Context(), c.slot);

        EXPECT_EQ(world.log.Lines().back() == kSwireOk, c.readBackMatches);
        std::vector<Kind> seen;
        for (const Violation &violation : expected.Seen())
            seen.push_back(violation.kind);
        // Comparing whole lists also catches an additional violation or a wrong order.
        EXPECT_EQ(seen, c.violations);
    }
}

TEST(CoreFaultsTest, ACodeTheFirmwareDoesNotKnowIsCaughtAtItsWriteAndAtTheStart) {
    // 0x00 and 0x0D lie just outside the known codes 1 to 12; the other two are far beyond them.
    for (const uint8_t code : {0x00, 0x0D, 0x80, 0xFF}) {
        SCOPED_TRACE(int{code});
        testsupport::SimCommandBench world;
        ExpectViolations expected{Kind::UnknownCommand, Kind::StartWithoutCommand};
        const link::Handle handle = link::OpenAndCheck(world.Context()).handle;

        // The write verifies because the firmware stores an unknown code as it is, so the
        // read-back gives no hint of the mistake.
        ASSERT_TRUE(link::VerifiedWrite(world.Context(), handle, Slot::Command, code,
                                        "@ Send Carrier Command ")
                        .Ok());
        link::StartStep(world.Context(), handle, "@ Send Start Carrier Command");

        EXPECT_EQ(world.log.Lines().back(), kSwireOk);
        const std::vector<Call> writes = world.bench.Journal().Of(Op::WriteMemory);
        // Two memory writes, the code and the start flag, with one violation attached to each. The
        // size checks must stop the test before the entries are indexed.
        ASSERT_EQ(writes.size(), 2u);
        ASSERT_EQ(writes[0].violations.size(), 1u);
        EXPECT_EQ(writes[0].violations[0].kind, Kind::UnknownCommand);
        ASSERT_EQ(writes[1].violations.size(), 1u);
        EXPECT_EQ(writes[1].violations[0].kind, Kind::StartWithoutCommand);
    }
}

} // namespace
} // namespace kestran::sim::test
