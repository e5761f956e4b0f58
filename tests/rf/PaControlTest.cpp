#include "rf/PaControl.h"

#include "RfBench.h"

namespace kestran::rf::test {
namespace {

class PaControlTest : public RfBench {
protected:
    void UseFirmwarePa() { profile.pa_enable = true; }
    Lines StartBlock() { return Join({Block("@Start Test Command"), {kOk}}); }
};

TEST_F(PaControlTest, FirmwareModeSendsThePinCodesAndStarts) {
    UseFirmwarePa();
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
        const auto noPin = ExpectViolations::If(c.rxIsNoPin, ViolationKind::ValueOutOfRange);
        Restart();

        SetGpio(Context(), {true, 0, 0, c.tx, c.rx});

        EXPECT_EQ(Log(), Join({ParameterTitle(),
                               {kOk, kBanner, std::string("@ Set PA TX:") + c.tx,
                                std::string("@ Set PA RX:") + c.rx, kBanner, kOk},
                               StartBlock()}));
        EXPECT_EQ(Trace(), (Lines{"O", c.pairWrite, "R 8014", "W 8006 01"}));
    }
}

TEST_F(PaControlTest, FirmwareModeMismatchDoesNotStart) {
    UseFirmwarePa();
    bench.SetEchoMismatchAt(0x8015);

    SetGpio(Context(), {true, 0, 0, "PB4", "PC0"});

    EXPECT_EQ(Log().back(), kNoSlave);
    EXPECT_EQ(Trace(), (Lines{"O", "W 8014 0C 10", "R 8014"}));
}

TEST_F(PaControlTest, DirectModeSetsUpBothPinsThenSwitchesToTx) {
    SetGpio(Context(), {true, 0, 1, "PA0", "PA1"});

    const Lines trace = Trace();
    EXPECT_EQ(trace, (Lines{"O",     "R 700",    "W 700 01", "R 701",    "W 701 01",
                            "R 702", "W 702 01", "R 703",    "W 703 01", // TX pin
                            "O",     "R 710",    "W 710 02", "R 711",    "W 711 02",
                            "R 712", "W 712 02", "R 713",    "W 713 02",                // RX pin
                            "O",     "R 703",    "W 703 01", "R 713",    "W 713 00"})); // to TX
    ASSERT_EQ(Log().size(), 3u + 1 + 24 + 3 + 1 + 24 + 1 + 12);
    EXPECT_EQ(Log()[1], TitleLine("Set TX PA Gpio", 18));
    EXPECT_EQ(Log()[29], TitleLine("Set RX PA Gpio", 18));
    EXPECT_EQ(Log()[56], kOk); // SwitchPaToTx opens again
    EXPECT_EQ(Log().back(), kBanner);
}

TEST_F(PaControlTest, DirectModeWithoutAdapterTriesEachRoutine) {
    bench.SetAdapterAttached(false);

    SetGpio(Context(), {true, 0, 1, "PA0", "PA1"});

    EXPECT_EQ(Log(), Join({Block(TitleLine("Set TX PA Gpio", 18)),
                           {kNotFound},
                           Block(TitleLine("Set RX PA Gpio", 18)),
                           {kNotFound},
                           {kNotFound}}));
    EXPECT_EQ(Trace(), (Lines{"O", "O", "O"}));
}

TEST_F(PaControlTest, DirectModeWithoutPinsSaysSoInEachRoutine) {
    profile.GPIO_CNT = 0;

    SetGpio(Context(), {true, 0, 0, "", ""});

    const Lines noPin = Join({{kOk}, Block("@ No pin selected")});
    EXPECT_EQ(Log(), Join({Block(TitleLine("Set TX PA Gpio", 18)), noPin,
                           Block(TitleLine("Set RX PA Gpio", 18)), noPin, noPin}));
    EXPECT_EQ(Trace(), (Lines{"O", "O", "O"}));
}

TEST_F(PaControlTest, UntickingTurnsTheFirmwarePaOffOnly) {
    DisablePa(Context());
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(bench.Journal().Calls().empty());

    UseFirmwarePa();
    DisablePa(Context());
    EXPECT_EQ(Log(), Join({ParameterTitle(), {kOk}, Block("@ Disable PA"), {kOk}, StartBlock()}));
    EXPECT_EQ(Trace(), (Lines{"O", "W 8014 00 00", "R 8014", "W 8006 01"}));
}

TEST_F(PaControlTest, RxListFollowsTheTxChoice) {
    const std::vector<std::string> names = {"PA0", "PA1", "PA2"};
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
