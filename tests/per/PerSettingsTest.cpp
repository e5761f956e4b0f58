/*
 * Checks the three PER settings (channel, power and RF mode) by the writes they make on the
 * simulated bus, the block they log and the outcome they return. A setting puts its value in a
 * slot and then sets the start flag; channel and mode go to both boards, power to TX alone. Input
 * and handles are checked before the first write, and a write that is not taken ends the setting
 * with that board's block. The tests open the boards straight on the bench, with no PER run
 * involved.
 */
#include "per/PerSettings.h"

#include "PerFixture.h"
#include "platform/IntegerText.h"
#include "sim/CommandRules.h"
#include "support/ExpectViolations.h"
#include "support/LosingAdapter.h"

#include <functional>

namespace kestran::per {
namespace {

constexpr uint32_t kStartSlot = 0x8006;
constexpr uint32_t kParameterSlot = 0x8008;
constexpr uint32_t kChannelSlot = 0x8009;
constexpr uint32_t kRfModeSlot = 0x800a;

class PerSettingsTest : public PerFixture {
protected:
    void SetUp() override {
        boards = {bench.OpenUsbTarget(link::kPerTxIndex), bench.OpenUsbTarget(link::kPerRxIndex)};
        // Drops the two opens from the journal, so the tests count only the calls a setting makes.
        bench.Journal().Clear();
    }
    // The value to both boards, then both start flags, TX first each time.
    std::vector<Write> BothBoards(uint32_t slot, uint8_t value) const {
        return {{boards.tx, slot, value},
                {boards.rx, slot, value},
                {boards.tx, kStartSlot, 1},
                {boards.rx, kStartSlot, 1}};
    }

    PerBoards boards;
};

TEST_F(PerSettingsTest, ChannelGoesToBothBoardsAsItsLowByteAboveBase) {
    const struct {
        std::string text;
        // This is the low byte of the number less 2400: 2480 gives 80 = 0x50, 2399 gives -1 =
        // 0xFF, 2656 gives 256 = 0x00. The smallest 32-bit number ends in a zero byte, and 0x00 -
        // 0x60 leaves 0xA0.
        uint8_t channel;
    } cases[] = {{"2402", 0x02}, {"2480", 0x50},  {"2399", 0xFF},
                 {"2656", 0x00}, {"0x962", 0x02}, {"-2147483648", 0xA0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // The simulator reports a channel above its top one as a violation. The guard expects that
        // in just those rows, such as 0xFF, and lasts for one pass of the loop.
        const auto outsideBand = testsupport::ExpectViolations::If(
            c.channel > sim::kTopChannel, sim::ViolationKind::ValueOutOfRange);
        log.Clear();
        bench.Journal().Clear();
        EXPECT_EQ(SetPerChannel(Context(), boards, c.text), kCarriedOut);
        EXPECT_EQ(Writes(), BothBoards(kChannelSlot, c.channel));
        // The log repeats the text as it was typed, so "0x962" is not turned into 2402.
        EXPECT_EQ(log.Lines(), Block("@ Set Channel:" + c.text));
    }
}

TEST_F(PerSettingsTest, ChannelThatIsNoNumberWritesAndLogsNothing) {
    // The second target has no open board, yet no missing-board block is logged: the text is
    // converted before the handles are looked at.
    for (const PerBoards &target : {boards, PerBoards{}}) {
        EXPECT_THROW(SetPerChannel(Context(), target, "24o2"), platform::ConversionError);
        EXPECT_TRUE(log.Lines().empty());
        EXPECT_TRUE(bench.Journal().Calls().empty());
    }
}

TEST_F(PerSettingsTest, PowerGoesToTheTxBoardOnlyAfterTheResetTheChipNeeds) {
    bench.SetCallCost(0); // the times below are the command's own waits
    profile.bug_reset = true;
    SetPerPower(Context(), boards, 0, "7dbm");

    // The reset has to come first, since it clears the settings the board holds and would take a
    // power written before it along. One tick passes between the reset and the value.
    const std::vector<Write> expected = {
        {boards.tx, 0x6F, 0x20}, {boards.tx, kParameterSlot, 0}, {boards.tx, kStartSlot, 1}};
    EXPECT_EQ(Writes(), expected);
    const auto writes = bench.Journal().Of(sim::Op::WriteMemory);
    EXPECT_EQ(writes[1].tick - writes[0].tick, 1u);
    EXPECT_EQ(log.Lines(), Block("@ Set Tx Power:7dbm"));

    log.Clear();
    bench.Journal().Clear();
    profile.bug_reset = false;
    // The index 3 is what goes to the board; the name is used for the log line only.
    SetPerPower(Context(), boards, 3, "-4.3dbm");
    const std::vector<Write> withoutReset = {{boards.tx, kParameterSlot, 3},
                                             {boards.tx, kStartSlot, 1}};
    EXPECT_EQ(Writes(), withoutReset);
    EXPECT_EQ(log.Lines(), Block("@ Set Tx Power:-4.3dbm"));
}

TEST_F(PerSettingsTest, ModeGoesToBothBoards) {
    EXPECT_EQ(SetPerRfMode(Context(), boards, 2, "Zigbee_250K"), kCarriedOut);
    EXPECT_EQ(Writes(), BothBoards(kRfModeSlot, 0x02));
    EXPECT_EQ(log.Lines(), Block("@ Set RF Mode:Zigbee_250K"));
}

TEST_F(PerSettingsTest, EmptyListsSendTheLowByteOfNoSelection) {
    // An index of -1 is sent as its low byte 0xFF, which the simulator reports as out of range.
    // The guard lives to the end of the test and so covers the mode and the power.
    const testsupport::ExpectViolations noSuchIndex(sim::ViolationKind::ValueOutOfRange);
    SetPerRfMode(Context(), boards, -1, "");
    EXPECT_EQ(Writes(), BothBoards(kRfModeSlot, 0xFF));
    bench.Journal().Clear();
    SetPerPower(Context(), boards, -1, "");
    const std::vector<Write> power = {{boards.tx, kParameterSlot, 0xFF},
                                      {boards.tx, kStartSlot, 1}};
    EXPECT_EQ(Writes(), power);
    EXPECT_EQ(log.Lines(), Join({Block("@ Set RF Mode:"), Block("@ Set Tx Power:")}));
}

TEST_F(PerSettingsTest, BoardWithoutHandleStopsTheSettingBeforeAnyWrite) {
    enum class Button { Channel, Power, Mode };
    const struct {
        std::string name;
        Button button;
        bool txOpen;
        bool rxOpen;
        std::string block; // empty: the setting is made
        link::Outcome outcome;
    } cases[] = {
        {"channel, nothing opened", Button::Channel, false, false, "@ No Tx USB Device  ",
         Failed(Failure::NoTxBoard)},
        {"channel, no RX", Button::Channel, true, false, "@ No Rx USB Device  ",
         Failed(Failure::NoRxBoard)},
        {"mode, no TX", Button::Mode, false, true, "@ No Tx USB Device  ",
         Failed(Failure::NoTxBoard)},
        {"mode, no RX", Button::Mode, true, false, "@ No Rx USB Device  ",
         Failed(Failure::NoRxBoard)},
        {"power, no TX", Button::Power, false, true, "@ No Tx USB Device  ",
         Failed(Failure::NoTxBoard)},
        {"power serves TX only", Button::Power, true, false, "", kCarriedOut},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        bench.Journal().Clear();
        // A handle of 0 stands for a board that is not open. TX is looked at first, so with
        // neither board open only TX is named.
        const PerBoards target{c.txOpen ? boards.tx : 0, c.rxOpen ? boards.rx : 0};
        link::Outcome outcome;
        switch (c.button) {
        case Button::Channel:
            outcome = SetPerChannel(Context(), target, "2402");
            break;
        case Button::Power:
            outcome = SetPerPower(Context(), target, 1, "5dbm");
            break;
        case Button::Mode:
            outcome = SetPerRfMode(Context(), target, 1, "BLE_1M");
            break;
        }
        EXPECT_EQ(outcome, c.outcome);
        if (c.block.empty()) {
            // Two writes, the value and the start flag, both for TX; a missing RX board does not
            // matter to the power.
            EXPECT_EQ(bench.Journal().Count(sim::Op::WriteMemory), 2u);
            EXPECT_EQ(log.Lines(), Block("@ Set Tx Power:5dbm"));
        } else {
            // Both handles are checked before the first write, so a missing RX board does not
            // leave TX set on its own.
            EXPECT_TRUE(bench.Journal().Calls().empty());
            EXPECT_EQ(log.Lines(), Block(c.block));
        }
    }
}

// A board that does not take its write: its block of a PER start in place of the setting's,
// and no write after it.
TEST_F(PerSettingsTest, ABoardThatDoesNotTakeTheSettingIsNamedInsteadOfIt) {
    struct Case {
        const char *name;
        // Number of calls served before one is lost. Channel and mode write TX value, RX value, TX
        // start, RX start, so 0 loses the TX value, 1 the RX value and 3 the RX start.
        size_t answered;
        std::function<link::Outcome(const link::CommandContext &)> button;
        Lines log;
        link::Failure why;
    };
    const Lines tx = Block("@ Please check the connect between EVK and DUT (TX)");
    const Lines rx = Block("@ Please check the connect between EVK and DUT (RX)");
    const Case cases[] = {
        {"channel, TX value", 0, [&](auto &c) { return SetPerChannel(c, boards, "2402"); }, tx,
         Failure::TxBoardSilent},
        {"channel, RX start", 3, [&](auto &c) { return SetPerChannel(c, boards, "2402"); }, rx,
         Failure::RxBoardSilent},
        {"power, TX start", 1, [&](auto &c) { return SetPerPower(c, boards, 1, "5dbm"); }, tx,
         Failure::TxBoardSilent},
        {"mode, RX value", 1, [&](auto &c) { return SetPerRfMode(c, boards, 1, "BLE_1M"); }, rx,
         Failure::RxBoardSilent},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        testsupport::LosingAdapter lost(bench, c.answered);

        EXPECT_EQ(c.button({{lost, clock}, profile, mailbox, log}), Failed(c.why));

        EXPECT_EQ(log.Lines(), c.log);
        // The lost call is also the last one made: the setting does not try the remaining writes.
        EXPECT_EQ(lost.Calls(), c.answered + 1);
    }
}

} // namespace
} // namespace kestran::per
