// How a violation shows: in the call that made it, in the bench's count, to the observer, and
// as a failure of any test that did not declare it.

#include "SimFixture.h"

#include <gtest/gtest-spi.h>

#include <string>
#include <vector>

namespace kestran::sim::test {
namespace {

using Kind = ViolationKind;

using ViolationsTest = SimFixture;

// The observer gets every one of the three calls, also the last, which breaks no rule. The scope
// is needed because the two violations before it would otherwise fail the test.
TEST_F(ViolationsTest, TheCallCarriesItsViolationsToJournalObserverAndCount) {
    std::vector<Call> observed;
    bench.SetObserver([&observed](const Call &call) { observed.push_back(call); });
    ExpectViolations expected{Kind::UnknownCommand, Kind::UnmappedAddress};

    Write(dut, kCommand, 0x0D);
    Read(dut, 0x40004);
    Write(dut, kChannel, 2);

    // Asserted, not just expected, since the lines below index into the vector.
    ASSERT_EQ(observed.size(), 3u);
    ASSERT_EQ(observed[0].violations.size(), 1u);
    // The line is the kind's name, then the text, which begins with the board.
    EXPECT_EQ(ViolationLine(observed[0].violations[0]),
              "unknown command: DUT: write 0x0D to 0x8007 (command slot): code 0x0D is no command");
    EXPECT_EQ(observed[0].violations[0].address, kCommand);
    ASSERT_EQ(observed[1].violations.size(), 1u);
    EXPECT_EQ(ViolationLine(observed[1].violations[0]),
              "unmapped address: DUT: read of 0x40004: no memory there; the command block is at "
              "0x8000");
    EXPECT_TRUE(observed[2].violations.empty());
    const auto &journal = bench.Journal().Calls();
    // Counted from the end, so calls journalled before these three don't matter.
    EXPECT_EQ(journal[journal.size() - 3].violations.at(0).kind, Kind::UnknownCommand);
    EXPECT_EQ(bench.ViolationCount(), 2u);
    // The count is kept apart from the journal and survives its clearing.
    bench.Journal().Clear();
    EXPECT_EQ(bench.ViolationCount(), 2u);
}

TEST_F(ViolationsTest, TextsNameTheBoardTheAccessAndTheRule) {
    // Moves the TX board alone to the 0xC0000000 block; the other rows still use addresses of the
    // 0x8000 family.
    bench.SetChipFamily(Target::PerTx, 2);
    ExpectViolations expected{Kind::ValueOutOfRange, Kind::WrongAccess};
    // Each row breaks one rule. Channel 0xFF is 2400 + 255 = 2655 MHz, above the band, and 0x800D
    // is the second byte of the RX count yet is reported under the slot's name.
    const struct {
        link::Handle handle;
        uint32_t address;
        uint8_t value;
        std::string line;
    } cases[] = {
        {tx, 0xC0000009, 0xFF,
         "value out of range: PER TX board: write 0xFF to 0xC0000009 (channel slot): channel "
         "0xFF is 2655 MHz, outside the 2.4 GHz band (2400 to 2483 MHz)"},
        {rx, 0x6F, 0x21,
         "value out of range: PER RX board: write 0x21 to 0x6F (reset register): 0x21; the reset "
         "byte is 0x20"},
        {idBoard, kRxCount + 1, 0x00,
         "wrong access: ID board: write 0x00 to 0x800D (RX-count slot): the slot is read-only"},
        {dut, kPa, 0xFF,
         "value out of range: DUT: write 0xFF to 0x8014 (PA slot): PA pin code 255 is no pin (0 "
         "to 207)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        Write(c.handle, c.address, c.value);
        const auto &violations = bench.Journal().Calls().back().violations;
        ASSERT_EQ(violations.size(), 1u);
        EXPECT_EQ(ViolationLine(violations[0]), c.line);
    }
}

// The parameter's meaning depends on the command, so writing 9 passes and is judged only at the
// start: command 7 reads it as a wake-up pin, and the test chip has 4. The first start finds
// command slot 0x00 on a fresh board. `Seen` holds the text without the kind in front.
TEST_F(ViolationsTest, StartViolationsTellTheBlockTheFirmwareFound) {
    ExpectViolations expected{Kind::StartWithoutCommand, Kind::ValueOutOfRange};
    Write(dut, kStart, 1);
    Write(dut, kParameter, 9);
    Write(dut, kCommand, 7);
    Write(dut, kStart, 1);
    ASSERT_EQ(expected.Seen().size(), 2u);
    EXPECT_EQ(expected.Seen()[0].text,
              "DUT: write 0x01 to 0x8006 (start slot): start flag over command slot 0x00, "
              "which is no command, and no new setting");
    EXPECT_EQ(expected.Seen()[1].text,
              "DUT: write 0x01 to 0x8006 (start slot): wake-up pin 9; the chip has 4 wake-up pins");
}

TEST_F(ViolationsTest, AViolationThatNoScopeAllowsFailsTheTest) {
    // The macro catches the failure and demands exactly one that contains this text.
    EXPECT_NONFATAL_FAILURE(Write(dut, 0x8000, 1),
                            "undeclared protocol violation: unmapped address: DUT: write 0x01 "
                            "to 0x8000");
    ExpectViolations other(Kind::UnknownCommand);
    // Gives `other` the unknown command it waits for; without it the scope would add a failure of
    // its own when it ends. The hop write below is of another kind, so `other` doesn't cover it.
    Write(dut, kCommand, 0);
    EXPECT_NONFATAL_FAILURE(Write(dut, kHop, 2),
                            "undeclared protocol violation: value out of range: DUT: write 0x02 "
                            "to 0x800B (hop slot)");
}

TEST_F(ViolationsTest, AnExpectedViolationThatDidNotHappenFailsTheTest) {
    // A scope checks for missing violations when it ends, so the braces make it end inside the
    // macro, where the failure is caught.
    EXPECT_NONFATAL_FAILURE(
        { ExpectViolations never(Kind::WrongAccess); },
        "expected a protocol violation of kind \"wrong access\"; none happened");
    // Put in a lambda because the comma between the two kinds would split the macro's arguments.
    // The RSSI write satisfies one kind, leaving the other to be reported.
    const auto oneOfTwoKinds = [this] {
        ExpectViolations onlyOne{Kind::WrongAccess, Kind::UnmappedAddress};
        Write(dut, kRssi, 0);
    };
    EXPECT_NONFATAL_FAILURE(
        oneOfTwoKinds(),
        "expected a protocol violation of kind \"unmapped address\"; none happened");
    // Given a kind, Maybe is as strict as a plain scope; it expects nothing only when the optional
    // is empty.
    EXPECT_NONFATAL_FAILURE(
        { const auto expected = ExpectViolations::Maybe(Kind::StartWithoutCommand); },
        "expected a protocol violation of kind \"start without command\"");
}

// The inner scope takes the RSSI write and lets 0x8000 through to the outer one. A scope made by
// If(false, ...) neither takes a violation nor asks for one, so 0x8001 goes outward too and the
// outer scope sees two.
TEST_F(ViolationsTest, TheInnermostScopeThatAllowsAKindTakesIt) {
    ExpectViolations outer(Kind::UnmappedAddress);
    {
        ExpectViolations inner(Kind::WrongAccess);
        Write(dut, kRssi, 0);
        Write(dut, 0x8000, 0);
        EXPECT_EQ(inner.Seen().size(), 1u);
    }
    {
        const auto none = ExpectViolations::If(false, Kind::UnmappedAddress);
        Write(dut, 0x8001, 0);
    }
    EXPECT_EQ(outer.Seen().size(), 2u);
}

} // namespace
} // namespace kestran::sim::test
