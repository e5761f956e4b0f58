/*
 * Runs the radio setting commands on a simulated bench and compares the log, the traced calls and
 * the outcome. A command that succeeds opens the adapter, writes one byte to the setting's
 * address, reads that address back and then writes 01 to 8006. The channel comes in as text to be
 * converted, power and mode as a list index with its shown text. The other cases stop this
 * sequence early and check how far it got.
 */
#include "rf/RadioSettings.h"

#include "platform/IntegerText.h"

#include "RfBench.h"

#include <functional>

namespace kestran::rf::test {
namespace {

class RadioSettingsTest : public RfBench {
protected:
    // The expected log of a command that runs to its end. The lines in `reset` go between the
    // link's status line and the step's title, because the reset comes before the setting is
    // written.
    Lines SettingLog(const std::string &stepLine, const Lines &reset = {}) {
        return Join({ParameterTitle(),
                     {kOk},
                     reset,
                     Block(stepLine),
                     {kOk},
                     Block("@Start Test Command"),
                     {kOk}});
    }
};

// The byte is the number minus 2400, cut to 8 bits: 2399 gives -1 and so FF, 2656 gives 256 and so
// 00, -1 gives -2401 and so 9F. Hex text and a leading blank convert too.
TEST_F(RadioSettingsTest, ChannelTextIsSentAsMegahertzAbove2400InEightBits) {
    struct Case {
        const char *text;
        const char *write;
        // Depends on the byte that arrives, so 2656, which wraps to 00, is not marked.
        bool outsideBand = false; // the firmware rejects the channel
    } cases[] = {{"2402", "W 8009 02"},       {"2480", "W 8009 50"},    {"2400", "W 8009 00"},
                 {"2399", "W 8009 FF", true}, {"2656", "W 8009 00"},    {" 2402", "W 8009 02"},
                 {"0x962", "W 8009 02"},      {"-1", "W 8009 9F", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto outsideBand =
            ExpectViolations::If(c.outsideBand, ViolationKind::ValueOutOfRange);
        Restart();

        EXPECT_EQ(SetChannel(Context(), c.text), kCarriedOut);

        EXPECT_EQ(Log(), SettingLog(std::string("@ Set Channel:") + c.text));
        EXPECT_EQ(Trace(), (Lines{"O", c.write, "R 8009", "W 8006 01"}));
    }
}

// The conversion runs between the link's status line and the step's title, so its exception leaves
// the adapter opened and nothing written.
TEST_F(RadioSettingsTest, ChannelTextThatIsNotAnIntegerEndsAfterTheStatusLine) {
    try {
        SetChannel(Context(), "2402 MHz");
        FAIL() << "no conversion error";
    } catch (const platform::ConversionError &error) {
        EXPECT_STREQ(error.what(), "'2402 MHz' is not a valid integer value");
    }
    EXPECT_EQ(Log(), Join({ParameterTitle(), {kOk}}));
    EXPECT_EQ(Trace(), Lines{"O"});
}

TEST_F(RadioSettingsTest, ChannelTextIsNotConvertedWithoutALink) {
    bench.SetAdapterAttached(false);

    Outcome outcome;
    EXPECT_NO_THROW(outcome = SetChannel(Context(), "2402 MHz"));

    EXPECT_EQ(outcome, Failed(Failure::AdapterNotFound));
    EXPECT_EQ(Log(), Join({ParameterTitle(), {kNotFound}}));
}

TEST_F(RadioSettingsTest, ListChoicesAreSentAsTheirItemIndex) {
    using Command = std::function<Outcome(const link::CommandContext &, int, std::string_view)>;
    const Command power = SetPower;
    const Command mode = SetRfMode;
    struct Case {
        Command command;
        int index;
        const char *shown;
        // Adds the write of 20 to 6f for the power command only; the last mode case sets the flag
        // and expects no reset.
        bool bugReset;
        Lines log;
        Lines trace;
    } cases[] = {
        {power,
         3,
         "5dBm",
         false,
         SettingLog("@ Set Tx Power:5dBm"),
         {"O", "W 8008 03", "R 8008", "W 8006 01"}},
        {power,
         -1,
         "",
         false,
         SettingLog("@ Set Tx Power:"),
         {"O", "W 8008 FF", "R 8008", "W 8006 01"}},
        {power,
         0,
         "10dBm",
         true,
         SettingLog("@ Set Tx Power:10dBm", Block("@Reset DUT")),
         {"O", "W 6f 20", "W 8008 00", "R 8008", "W 8006 01"}},
        {mode,
         1,
         "BLE 1M",
         false,
         SettingLog("@ Set RF Mode:BLE 1M"),
         {"O", "W 800a 01", "R 800a", "W 8006 01"}},
        {mode,
         -1,
         "",
         false,
         SettingLog("@ Set RF Mode:"),
         {"O", "W 800a FF", "R 800a", "W 8006 01"}},
        {mode,
         2,
         "Zigbee 250K",
         true,
         SettingLog("@ Set RF Mode:Zigbee 250K"),
         {"O", "W 800a 02", "R 800a", "W 8006 01"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        // An index of -1 is still sent, as FF.
        const auto noSuchIndex = ExpectViolations::If(c.index < 0, ViolationKind::ValueOutOfRange);
        Restart();
        profile.bug_reset = c.bugReset;

        EXPECT_EQ(c.command(Context(), c.index, c.shown), kCarriedOut);

        EXPECT_EQ(Log(), c.log);
        EXPECT_EQ(Trace(), c.trace);
    }
}

// The differing read-back must keep 8006 from being written.
TEST_F(RadioSettingsTest, MismatchEndsBeforeTheStart) {
    bench.SetEchoMismatchAt(0x800a);

    EXPECT_EQ(SetRfMode(Context(), 1, "BLE 1M"), Failed(Failure::ReadBackMismatch));

    EXPECT_EQ(Log(), Join({ParameterTitle(), {kOk}, Block("@ Set RF Mode:BLE 1M"), {kNoSlave}}));
    EXPECT_EQ(Trace(), (Lines{"O", "W 800a 01", "R 800a"}));
}

} // namespace
} // namespace kestran::rf::test
