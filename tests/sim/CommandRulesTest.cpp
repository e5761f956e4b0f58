// What the test firmware accepts in its command block, byte by byte and at the start flag.

#include "SimFixture.h"

#include "sim/Board.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestran::sim::test {
namespace {

using Kind = ViolationKind;

// Checks which writes the firmware reports as violations, and what it does afterwards. Slot values
// are judged as they are written, while the parameter waits for the start flag, because its
// meaning depends on the command. The start flag also needs something to act on: a known command
// in the block or a setting written since the last start. Tests put an ExpectViolations in place
// before the offending write, then compare the reported kinds and the DUT's activity.
class CommandRulesTest : public SimFixture {
protected:
    // Back to a fresh board: empty block, nothing written since a start.
    void ResetDut() { Write(dut, 0x6F, 0x20); }
    Activity DutActivity() const { return bench.BoardOf(Target::SwireDut).Fw().CurrentActivity(); }
};

// Accepted ranges are codes 1 to 12, channel bytes 0 to 83 (2400 to 2483 MHz), hop and packet
// count 0 or 1, and RF modes 0 to 3 on this chip. PA pin codes end at PZ7, the eighth pin of the
// 26th port: 25 * 8 + 7 = 207.
TEST_F(CommandRulesTest, SlotValuesOutsideWhatTheFirmwareTakesAreViolationsButStored) {
    struct Case {
        std::string name;
        uint32_t slot;
        uint8_t value;
        // Empty means that the write must pass without a violation.
        std::optional<Kind> violation;
    } cases[] = {
        {"carrier", kCommand, 1, {}},
        {"last sleep code", kCommand, 12, {}},
        {"code 0", kCommand, 0, Kind::UnknownCommand},
        {"code 13", kCommand, 13, Kind::UnknownCommand},
        {"code 0xFF", kCommand, 0xFF, Kind::UnknownCommand},
        {"unlimited packets", kPacketCount, 0, {}},
        {"1000 packets", kPacketCount, 1, {}},
        {"packet count 2", kPacketCount, 2, Kind::ValueOutOfRange},
        {"2400 MHz", kChannel, 0, {}},
        {"2483 MHz", kChannel, 83, {}},
        {"2484 MHz", kChannel, 84, Kind::ValueOutOfRange},
        {"2399 MHz", kChannel, 0xFF, Kind::ValueOutOfRange},
        {"last RF mode", kRfMode, 3, {}},
        {"RF mode beyond the chip's", kRfMode, 4, Kind::ValueOutOfRange},
        {"hopping", kHop, 1, {}},
        {"hop 2", kHop, 2, Kind::ValueOutOfRange},
        {"PA pin PZ7", kPa, 207, {}},
        {"PA code 208", kPa + 1, 208, Kind::ValueOutOfRange},
        {"PA code of no pin", kPa, 0xFF, Kind::ValueOutOfRange},
        {"any parameter, until a start", kParameter, 0xFF, {}},
    };
    // No reset is needed between cases: a value is judged on its own, and without a start flag
    // nothing begins to run.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto expected = ExpectViolations::Maybe(c.violation);
        Write(dut, c.slot, c.value);
        EXPECT_EQ(LastViolations(), Kinds(c.violation));
        EXPECT_EQ(Read(dut, c.slot), c.value);
    }
}

// The parameter is a power index (0 to 7 here) for a setting or a burst, a pin index (0 to 3) for
// an IO wake-up, and seconds for a timer wake-up, where even 255 is valid. A bad parameter is
// reported but does not stop the command, so the DUT still ends up sleeping or transmitting.
TEST_F(CommandRulesTest, StartFlagNeedsACommandOrANewSettingAndChecksTheParameter) {
    struct Case {
        std::string name;
        // Written in order after a reset and before the start flag under test. A start among them
        // uses up the settings before it; a command code stays in the block and can be started
        // again.
        std::vector<std::pair<uint32_t, uint8_t>> before;
        std::optional<Kind> violation;
        // The activity straight after the start flag, with no time passed.
        Activity after;
    } cases[] = {
        {"start alone on a fresh board", {}, Kind::StartWithoutCommand, Activity::Idle},
        {"channel on a fresh board", {{kChannel, 2}}, {}, Activity::Idle},
        {"PA pins on a fresh board", {{kPa, 0x0C}, {kPa + 1, 0x10}}, {}, Activity::Idle},
        {"the chip's last power", {{kParameter, 7}}, {}, Activity::Idle},
        {"a power beyond the chip's", {{kParameter, 8}}, Kind::ValueOutOfRange, Activity::Idle},
        {"carrier", {{kCommand, 1}}, {}, Activity::Carrier},
        {"carrier restarted with nothing new", {{kCommand, 1}, {kStart, 1}}, {}, Activity::Carrier},
        {"setting start, then nothing new",
         {{kChannel, 2}, {kStart, 1}},
         Kind::StartWithoutCommand,
         Activity::Idle},
        {"IO wake-up on the last pin", {{kParameter, 3}, {kCommand, 7}}, {}, Activity::Sleeping},
        {"IO wake-up on a pin the chip lacks",
         {{kParameter, 4}, {kCommand, 9}},
         Kind::ValueOutOfRange,
         Activity::Sleeping},
        {"timer wake-up after 255 s", {{kParameter, 0xFF}, {kCommand, 8}}, {}, Activity::Sleeping},
        {"power of no list entry over a running burst",
         {{kCommand, 4}, {kStart, 1}, {kParameter, 0xFF}},
         Kind::ValueOutOfRange,
         Activity::Transmitting},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The block and the record of new settings would otherwise carry over from the previous
        // case. The reset reaches a DUT told to sleep because the clock stands still and it is
        // still taking that command.
        ResetDut();
        for (const auto &[slot, value] : c.before)
            Write(dut, slot, value);
        // Made after the preparing writes, so it stands for the start flag alone.
        const auto expected = ExpectViolations::Maybe(c.violation);
        Write(dut, kStart, 1);
        EXPECT_EQ(LastViolations(), Kinds(c.violation));
        EXPECT_EQ(DutActivity(), c.after);
    }
}

TEST_F(CommandRulesTest, AParameterLeftFromAnEarlierCommandIsNotCheckedAgain) {
    // Poke puts the byte in the block without a bus write, so it does not count as new since the
    // last start. Written over the bus, 0xFF would be reported at the start as a power beyond the
    // list.
    bench.Poke(Target::SwireDut, kParameter, 0xFF);
    Run(dut, 1);
    EXPECT_EQ(LastViolations(), Kinds({}));
    EXPECT_EQ(DutActivity(), Activity::Carrier);
}

TEST_F(CommandRulesTest, UnknownCodeIsCaughtWhenWrittenAndAgainAtItsStart) {
    ExpectViolations expected{Kind::UnknownCommand, Kind::StartWithoutCommand};
    Run(dut, 13);
    // Stops the test before the indexing below if either violation is missing.
    ASSERT_EQ(expected.Seen().size(), 2u);
    EXPECT_EQ(expected.Seen()[0].kind, Kind::UnknownCommand);
    EXPECT_EQ(expected.Seen()[1].kind, Kind::StartWithoutCommand);
    EXPECT_EQ(DutActivity(), Activity::Idle);
}

// Command 1 is waiting in the block throughout, so the DUT stays idle purely because of the flag.
// Unlike a bad value in another slot, a refused flag is not stored: the start slot reads 0.
TEST_F(CommandRulesTest, AStartFlagOtherThanOneStartsNothing) {
    Write(dut, kCommand, 1);
    for (const uint8_t flag : {0x00, 0x02, 0xFF}) {
        SCOPED_TRACE(int{flag});
        ExpectViolations notTheFlag(Kind::ValueOutOfRange);
        Write(dut, kStart, flag);
        EXPECT_EQ(DutActivity(), Activity::Idle);
        EXPECT_EQ(Read(dut, kStart), 0);
    }
}

TEST_F(CommandRulesTest, BoardOfUnknownTypeChecksOnlyWhatEveryChipShares) {
    // With an unknown type there are no list sizes to check against, so RF mode 0xFF and parameter
    // 0xFF pass. The channel band does not depend on the chip and is still enforced.
    bench.SetChipUnderTest(0);
    for (const auto &[slot, value] : {std::pair{kRfMode, 0xFF}, {kParameter, 0xFF}})
        Write(dut, slot, value);
    Write(dut, kStart, 1);
    EXPECT_EQ(LastViolations(), Kinds({}));

    ExpectViolations outsideBand(Kind::ValueOutOfRange);
    Write(dut, kChannel, 0xFF);
}

TEST_F(CommandRulesTest, EachBoardChecksAgainstItsOwnBlock) {
    // Family 2 has its block at 0xC0000000, with the start flag at offset 6 and the command at
    // offset 7. The usual 0x8000 address of the command slot is then unmapped on this board.
    bench.SetChipFamily(Target::PerRx, 2);
    Write(rx, 0xC0000007, 3);
    Write(rx, 0xC0000006, 1);
    EXPECT_EQ(LastViolations(), Kinds({}));
    ExpectViolations unmapped(Kind::UnmappedAddress);
    Write(rx, kCommand, 3);
    Write(tx, kCommand, 4); // the TX board stays on 0x8000
    // One violation, from the RX board; the same address on the TX board is accepted.
    EXPECT_EQ(unmapped.Seen().size(), 1u);
}

} // namespace
} // namespace kestran::sim::test
