/*
 * Checks the routines that set single bits in a pin's GPIO registers, by log, memory trace and the
 * bytes left in the DUT. SetRegisterBit works on a handle that is already open: it logs a title,
 * reads the register, logs the new value and writes it. SetGpioOutput and the PA switches open the
 * link themselves and then change several registers one after another, stopping at the first that
 * fails. Registers written before a failure keep their new values.
 */
#include "rf/GpioRegisters.h"

#include "link/CommandSteps.h"

#include "RfBench.h"
#include "support/LosingAdapter.h"

namespace kestran::rf::test {
namespace {

const std::string kSetGpio = TitleLine("Set  Gpio", 18);
const std::string kOutputEnable = TitleLine("Set  Output Enable", 18);
const std::string kInputDisable = TitleLine("Set  Input Disable", 18);
const std::string kOutputHigh = TitleLine("Set  Output High", 17);

// The value is compared as text, so it must be given as two upper-case hex digits, such as "0F".
Lines RegisterLine(const std::string &reg, const std::string &value) {
    return Block(TitleLine("Set reg_" + reg + "  value:  " + value, 0));
}

class GpioRegistersTest : public RfBench {};

TEST_F(GpioRegistersTest, BitFollowsTheWantedStateAndPolarity) {
    // The bit is set when on equals polarity and cleared when they differ. So true/false on bit 3
    // turns FF into F7, and false/false on bit 0 turns 00 into 01.
    struct Case {
        bool on;
        bool polarity;
        uint8_t before;
        uint8_t bit;
        uint8_t after;
        const char *shown;
    } cases[] = {
        {true, true, 0x00, 3, 0x08, "08"},  {true, false, 0xFF, 3, 0xF7, "F7"},
        {false, true, 0xFF, 0, 0xFE, "FE"}, {false, false, 0x00, 0, 0x01, "01"},
        {true, true, 0x0F, 3, 0x0F, "0F"}, // already set: written back all the same
        {true, true, 0x00, 8, 0x00, "00"}, // bits 8 and 9 lie outside the byte
        {false, true, 0xFF, 9, 0xFF, "FF"},
    };
    profile.pins[0].gpio.reg = "8005a1";
    DeclareBoards();
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.on << c.polarity << " bit " << int{c.bit});
        bench.Poke(sim::Target::SwireDut, 0x8005a1, c.before);
        // Opened before Restart so that the trace below holds just the register's own read and
        // write.
        const link::Handle handle = link::OpenAndCheck(Context()).handle;
        Restart();

        EXPECT_EQ(SetRegisterBit(Context(), handle, "title", {"8005a1", c.bit}, c.on, c.polarity),
                  link::Outcome());

        EXPECT_EQ(Log(), Join({Block("title"), RegisterLine("8005a1", c.shown)}));
        EXPECT_EQ(Trace(), (Lines{"R 8005a1", "W 8005a1 " + std::string(c.shown)}));
        EXPECT_EQ(Dut(0x8005a1), c.after);
    }
}

// Pin 1 uses registers 710 to 713 and bit 1, hence the value 02. The link is opened once for all
// four steps.
TEST_F(GpioRegistersTest, GpioOutputSetsUpThePinInFourSteps) {
    struct Case {
        bool commonIe;
        const char *ieValue;
    } cases[] = {{false, "02"}, {true, "00"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.commonIe);
        Restart();
        profile.common_ie = c.commonIe;
        // Input disabled means the bit cleared under common_ie, set otherwise.
        bench.Poke(sim::Target::SwireDut, 0x712, c.commonIe ? 0x02 : 0x00);

        EXPECT_EQ(SetGpioOutput(Context(), &profile.pins[1]), kCarriedOut);

        EXPECT_EQ(Log(), Join({{kOk},
                               Block(kSetGpio),
                               RegisterLine("710", "02"),
                               Block(kOutputEnable),
                               RegisterLine("711", "02"),
                               Block(kInputDisable),
                               RegisterLine("712", c.ieValue),
                               Block(kOutputHigh),
                               RegisterLine("713", "02")}));
        EXPECT_EQ(Trace(), (Lines{"O", "R 710", "W 710 02", "R 711", "W 711 02", "R 712",
                                  std::string("W 712 ") + c.ieValue, "R 713", "W 713 02"}));
    }
}

// With common_output false, active means a cleared bit: TX high turns FF into FE, and RX low sets
// bit 1 and gives 02. The titles still say High and Low, as they name the wanted state and not the
// bit.
TEST_F(GpioRegistersTest, OutputPolarityDecidesWhatActiveMeans) {
    profile.common_output = false;
    bench.Poke(sim::Target::SwireDut, 0x703, 0xFF);

    EXPECT_EQ(SwitchPaToTx(Context(), {true, 0, 1, "PA0", "PA1"}), kCarriedOut);

    EXPECT_EQ(Log(), Join({{kOk},
                           Block(TitleLine("Set Tx  Output High", 17)),
                           RegisterLine("703", "FE"),
                           Block(TitleLine("Set Rx  Output Low", 17)),
                           RegisterLine("713", "02")}));
}

// A register that was not read is neither shown nor written back as a made-up byte; a write
// that did not act is no register set.
TEST_F(GpioRegistersTest, AnAccessThatDoesNotActEndsTheRoutine) {
    // The new value is logged before it is written, so the lost write still shows its 08 line,
    // followed by the failure line. A lost read has no value to show.
    struct Case {
        const char *name;
        size_t answered;
        Lines log;
    } cases[] = {
        {"read", 0, Join({Block("title"), {kNoSlave}})},
        {"write", 1, Join({Block("title"), RegisterLine("8005a1", "08"), {kNoSlave}})},
    };
    profile.pins[0].gpio.reg = "8005a1";
    DeclareBoards();
    bench.Poke(sim::Target::SwireDut, 0x8005a1, 0x00);
    // The link is checked on the bench itself, so the adapter's count starts at the register read:
    // 0 answered loses the read, 1 loses the write.
    const link::Handle handle = link::OpenAndCheck(Context()).handle;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        testsupport::LosingAdapter lost(bench, c.answered);

        EXPECT_EQ(SetRegisterBit({{lost, clock}, profile, mailbox, log}, handle, "title",
                                 {"8005a1", 3}, true, true),
                  Failed(Failure::CallFailed));

        EXPECT_EQ(Log(), c.log);
        EXPECT_EQ(Dut(0x8005a1), 0x00);
    }
}

TEST_F(GpioRegistersTest, BadRegisterTextEndsTheRoutineUntouched) {
    struct Case {
        const char *reg;
    } cases[] = {{""}, {"80zz"}, {"0x710"}, {"-10"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reg);
        Restart();
        // Only the second step has the bad address, so 710 is already written by then and stays
        // so. The step's title is logged before its address is looked at.
        profile.pins[1].oen.reg = c.reg;

        EXPECT_EQ(SetGpioOutput(Context(), &profile.pins[1]), Failed(Failure::BadRegister));

        EXPECT_EQ(Log(), Join({{kOk},
                               Block(kSetGpio),
                               RegisterLine("710", "02"),
                               Block(kOutputEnable),
                               Block(std::string("@ Bad register address:") + c.reg)}));
        EXPECT_EQ(Trace(), (Lines{"O", "R 710", "W 710 02"}));
    }
}

TEST_F(GpioRegistersTest, MissingPinEndsTheRoutineAfterTheStatusLine) {
    struct Case {
        int txIndex;
        int rxIndex;
    } cases[] = {{-1, 1}, {0, -1}, {3, 0}, {0, 80}};
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.txIndex << "/" << c.rxIndex);
        Restart();

        EXPECT_EQ(SwitchPaToRx(Context(), {true, c.txIndex, c.rxIndex, "", ""}),
                  Failed(Failure::NoPinSelected));

        EXPECT_EQ(Log(), Join({{kOk}, Block("@ No pin selected")}));
        EXPECT_EQ(Trace(), Lines{"O"});
    }
}

// Both routines open the link for themselves, so each reports the missing adapter with its own
// status line.
TEST_F(GpioRegistersTest, NoLinkNoRegisterAccess) {
    bench.SetAdapterAttached(false);

    EXPECT_EQ(SetGpioOutput(Context(), &profile.pins[0]), Failed(Failure::AdapterNotFound));
    EXPECT_EQ(SwitchPaToTx(Context(), {true, 0, 1, "PA0", "PA1"}),
              Failed(Failure::AdapterNotFound));

    EXPECT_EQ(Log(), (Lines{kNotFound, kNotFound}));
    EXPECT_EQ(Trace(), (Lines{"O", "O"}));
}

} // namespace
} // namespace kestran::rf::test
