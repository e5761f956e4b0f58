/*
 * Checks the PA commands in their two modes, and how the RF test commands report a PA switch that
 * failed. With pa_enable set, SetGpio sends a pair of pin codes to 8014, verifies them and starts
 * the firmware through 8006. Otherwise it drives the registers directly in three routines, TX pin
 * setup, RX pin setup and the switch to TX, which all run even if an earlier one failed. In that
 * mode, as in the test commands, the first failure becomes the outcome. The last test covers the
 * RX pin list that is rebuilt after a TX choice.
 */
#include "rf/PaControl.h"

#include "rf/Carrier.h"
#include "rf/CarrierData.h"
#include "rf/RxCommands.h"
#include "rf/TxBurst.h"

#include "RfBench.h"

#include <functional>

namespace kestran::rf::test {
namespace {

class PaControlTest : public RfBench {
protected:
    void UseFirmwarePa() { profile.pa_enable = true; }
    Lines StartBlock() { return Join({Block("@Start Test Command"), {kOk}}); }
};

TEST_F(PaControlTest, FirmwareModeSendsThePinCodesAndStarts) {
    UseFirmwarePa();
    // A code is eight times the port letter's place, counted from A = 0, plus the pin number: PB4
    // is 1 * 8 + 4 = 0C, PC0 is 10 and PZ7 is 25 * 8 + 7 = CF. An empty name, or one like GPIO
    // that is no pin, gives FF.
    struct Case {
        const char *tx;
        const char *rx;
        const char *pairWrite;
        bool rxIsNoPin; // code 255, which the firmware rejects
    } cases[] = {{"PB4", "PC0", "W 8014 0C 10", false},
                 {"PA0", "", "W 8014 00 FF", true}, // a pa_pin of one name leaves the RX list empty
                 {"PZ7", "GPIO", "W 8014 CF FF", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tx);
        // Must stay a named variable: a temporary would be destroyed at the end of this line,
        // before SetGpio runs.
        const auto noPin = ExpectViolations::If(c.rxIsNoPin, ViolationKind::ValueOutOfRange);
        Restart();

        EXPECT_EQ(SetGpio(Context(), {true, 0, 0, c.tx, c.rx}), kCarriedOut);

        EXPECT_EQ(Log(), Join({ParameterTitle(),
                               {kOk, kBanner, std::string("@ Set PA TX:") + c.tx,
                                std::string("@ Set PA RX:") + c.rx, kBanner, kOk},
                               StartBlock()}));
        EXPECT_EQ(Trace(), (Lines{"O", c.pairWrite, "R 8014", "W 8006 01"}));
    }
}

TEST_F(PaControlTest, FirmwareModeMismatchDoesNotStart) {
    UseFirmwarePa();
    // 8015 holds the second byte of the pair, so this also proves that the RX code is compared and
    // not just the TX one.
    bench.SetEchoMismatchAt(0x8015);

    EXPECT_EQ(SetGpio(Context(), {true, 0, 0, "PB4", "PC0"}), Failed(Failure::ReadBackMismatch));

    EXPECT_EQ(Log().back(), kNoSlave);
    EXPECT_EQ(Trace(), (Lines{"O", "W 8014 0C 10", "R 8014"}));
}

TEST_F(PaControlTest, DirectModeSetsUpBothPinsThenSwitchesToTx) {
    EXPECT_EQ(SetGpio(Context(), {true, 0, 1, "PA0", "PA1"}), kCarriedOut);

    const Lines trace = Trace();
    EXPECT_EQ(trace, (Lines{"O",     "R 700",    "W 700 01", "R 701",    "W 701 01",
                            "R 702", "W 702 01", "R 703",    "W 703 01", // TX pin
                            "O",     "R 710",    "W 710 02", "R 711",    "W 711 02",
                            "R 712", "W 712 02", "R 713",    "W 713 02",                // RX pin
                            "O",     "R 703",    "W 703 01", "R 713",    "W 713 00"})); // to TX
    // Each pin setup has a three-line title, a status line and 24 lines: four steps of two blocks
    // of three. The switch adds a status line and 12 more. The RX title block therefore starts at
    // 28, with its text at 29, and the switch starts at 56.
    ASSERT_EQ(Log().size(), 3u + 1 + 24 + 3 + 1 + 24 + 1 + 12);
    EXPECT_EQ(Log()[1], TitleLine("Set TX PA Gpio", 18));
    EXPECT_EQ(Log()[29], TitleLine("Set RX PA Gpio", 18));
    EXPECT_EQ(Log()[56], kOk); // SwitchPaToTx opens again
    EXPECT_EQ(Log().back(), kBanner);
}

// The switch to TX logs no title of its own, so the third attempt leaves only its status line.
TEST_F(PaControlTest, DirectModeWithoutAdapterTriesEachRoutine) {
    bench.SetAdapterAttached(false);

    EXPECT_EQ(SetGpio(Context(), {true, 0, 1, "PA0", "PA1"}), Failed(Failure::AdapterNotFound));

    EXPECT_EQ(Log(), Join({Block(TitleLine("Set TX PA Gpio", 18)),
                           {kNotFound},
                           Block(TitleLine("Set RX PA Gpio", 18)),
                           {kNotFound},
                           {kNotFound}}));
    EXPECT_EQ(Trace(), (Lines{"O", "O", "O"}));
}

TEST_F(PaControlTest, DirectModeWithoutPinsSaysSoInEachRoutine) {
    // The pins' registers stay filled in; the count alone makes index 0 invalid.
    profile.GPIO_CNT = 0;

    EXPECT_EQ(SetGpio(Context(), {true, 0, 0, "", ""}), Failed(Failure::NoPinSelected));

    const Lines noPin = Join({{kOk}, Block("@ No pin selected")});
    EXPECT_EQ(Log(), Join({Block(TitleLine("Set TX PA Gpio", 18)), noPin,
                           Block(TitleLine("Set RX PA Gpio", 18)), noPin, noPin}));
    EXPECT_EQ(Trace(), (Lines{"O", "O", "O"}));
}

// In direct mode DisablePa succeeds without opening the link or logging anything, which is why the
// second half can go on without a Restart.
TEST_F(PaControlTest, UntickingTurnsTheFirmwarePaOffOnly) {
    EXPECT_EQ(DisablePa(Context()), kCarriedOut);
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(bench.Journal().Calls().empty());

    UseFirmwarePa();
    EXPECT_EQ(DisablePa(Context()), kCarriedOut);
    EXPECT_EQ(Log(), Join({ParameterTitle(), {kOk}, Block("@ Disable PA"), {kOk}, StartBlock()}));
    EXPECT_EQ(Trace(), (Lines{"O", "W 8014 00 00", "R 8014", "W 8006 01"}));
}

TEST_F(PaControlTest, FirmwareModeReportsTheLinkCheck) {
    UseFirmwarePa();
    bench.SetDutSilent(true);

    EXPECT_EQ(SetGpio(Context(), {true, 0, 0, "PB4", "PC0"}), Failed(Failure::NoSwireSlave));
    EXPECT_EQ(DisablePa(Context()), Failed(Failure::NoSwireSlave));

    EXPECT_EQ(Log(), Join({ParameterTitle(), {kNoSlave}, ParameterTitle(), {kNoSlave}}));
}

// Every routine runs whatever the one before reported; the first failure is the outcome.
TEST_F(PaControlTest, DirectModeReportsTheFirstFailureOfItsRoutines) {
    // With RX index 5 the switch to TX fails before it touches a register, so 703 shows what the
    // TX pin setup alone did. It becomes 01 when that setup completes and stays 00 when it stops
    // at the bad enable register, two steps before the output.
    struct Case {
        const char *name;
        std::function<void(profiles::CHIP_S &)> breakPins;
        int rxIndex;
        Failure why;
        uint8_t txOutput; // the TX pin's output register afterwards
    } cases[] = {
        {"no RX pin", [](profiles::CHIP_S &) {}, 5, Failure::NoPinSelected, 0x01},
        {"bad TX enable register, then no RX pin",
         [](profiles::CHIP_S &p) { p.pins[0].oen.reg = "zz"; }, 5, Failure::BadRegister, 0x00},
        {"bad RX output register", [](profiles::CHIP_S &p) { p.pins[1].output.reg = "zz"; }, 1,
         Failure::BadRegister, 0x01},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the register text broken by the previous case, which would otherwise fail this
        // one too.
        UseTestPins();
        c.breakPins(profile);
        bench.Poke(sim::Target::SwireDut, 0x703, 0x00);

        EXPECT_EQ(SetGpio(Context(), {true, 0, c.rxIndex, "PA0", ""}), Failed(c.why));

        EXPECT_EQ(Dut(0x703), c.txOutput);
    }
}

// A failed PA switch does not stop a test command, and the command still reports it, even
// when a later step fails too.
TEST_F(PaControlTest, TestCommandsReportAFailedPaSwitch) {
    using Command = std::function<Outcome(const link::CommandContext &, const PaSelection &)>;
    // Gives the four commands one signature so that one table can run them; the lambdas fix the
    // extra arguments of CarrierData and TxBurst.
    const Command carrier = Carrier;
    const Command carrierData = [](const link::CommandContext &context, const PaSelection &pa) {
        return CarrierData(context, true, pa);
    };
    const Command burst = [](const link::CommandContext &context, const PaSelection &pa) {
        return TxBurst(context, TxPayload::Prbs9, 1, pa);
    };
    const Command rxTest = RxTest;
    // This selection fails before any PA register is accessed, whereas bothPins with a broken
    // output register fails at that pin's step.
    const PaSelection noRxPin{true, 0, 5, "PA0", ""};
    const PaSelection bothPins{true, 0, 1, "PA0", "PA1"};
    const auto noFault = [](sim::SimulatedBench &) {};
    // In the last two cases a later step fails as well: why remains the PA failure, while lastLine
    // shows the later one.
    struct Case {
        const char *name;
        Command command;
        PaSelection pa;
        std::function<void(profiles::CHIP_S &)> breakPins;
        std::function<void(sim::SimulatedBench &)> laterFault;
        Failure why;
        std::string lastLine;
    } cases[] = {
        {"carrier, no RX pin", carrier, noRxPin, [](profiles::CHIP_S &) {}, noFault,
         Failure::NoPinSelected, kOk},
        {"carrier data, bad TX output register", carrierData, bothPins,
         [](profiles::CHIP_S &p) { p.pins[0].output.reg = "zz"; }, noFault, Failure::BadRegister,
         kOk},
        {"TX burst, no RX pin", burst, noRxPin, [](profiles::CHIP_S &) {}, noFault,
         Failure::NoPinSelected, kOk},
        {"RX test, bad RX output register", rxTest, bothPins,
         [](profiles::CHIP_S &p) { p.pins[1].output.reg = "zz"; }, noFault, Failure::BadRegister,
         kOk},
        {"carrier, no RX pin, then timeout", carrier, noRxPin, [](profiles::CHIP_S &) {},
         [](sim::SimulatedBench &b) { b.SetStartStuckBusy(true); }, Failure::NoPinSelected,
         "Timeout"},
        {"carrier data, no RX pin, then hop mismatch", carrierData, noRxPin,
         [](profiles::CHIP_S &) {}, [](sim::SimulatedBench &b) { b.SetEchoMismatchAt(0x800b); },
         Failure::NoPinSelected, kNoSlave},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        platform::ManualClock caseClock;
        sim::SimulatedBench caseBench(caseClock);
        // Lets simulated time pass with the calls, which the timeout case needs in order to end.
        caseBench.SetCallCost(1);
        log::LineLog caseLog;
        // The pins are broken in a copy, so the fixture's profile stays intact for the next case.
        profiles::CHIP_S caseProfile = profile;
        c.breakPins(caseProfile);
        c.laterFault(caseBench);

        const Outcome outcome =
            c.command({{caseBench, caseClock}, caseProfile, mailbox, caseLog}, c.pa);

        EXPECT_EQ(outcome, Failed(c.why));
        EXPECT_EQ(caseLog.Lines().back(), c.lastLine);
        const bool started = MemoryTrace(caseBench.Journal()).back() == "W 8006 01";
        // A last line of kOk stands for a command that went on to write its start flag despite the
        // PA failure; the two double faults must end without it.
        EXPECT_EQ(started, c.lastLine == kOk);
    }
}

TEST_F(PaControlTest, RxListFollowsTheTxChoice) {
    const std::vector<std::string> names = {"PA0", "PA1", "PA2"};
    // The TX name is taken out of the list, and the old RX name is kept if it is still there:
    // without PA0, PA2 is found at 1. If TX took that name, the selection falls back to 0. With a
    // single name it is 0 although the list is empty, so the list must be checked before it is
    // indexed.
    struct Case {
        const char *what;
        std::vector<std::string> txNames;
        int txIndex;
        std::string rxText;
        std::vector<std::string> rxNames;
        int selected;
    } cases[] = {
        {"keeps the RX name", names, 0, "PA2", {"PA1", "PA2"}, 1},
        {"TX takes the RX name", names, 2, "PA2", {"PA0", "PA1"}, 0},
        {"no TX choice", names, -1, "PA1", names, 1},
        {"single name", {"PA0"}, 0, "", {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const RxPinChoice choice = RebuildRxPins(c.txNames, c.txIndex, c.rxText);
        EXPECT_EQ(choice.names, c.rxNames);
        EXPECT_EQ(choice.selected, c.selected);
    }
}

} // namespace
} // namespace kestran::rf::test
