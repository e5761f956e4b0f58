/*
 * Clicks the sleep buttons of the PM page and checks two results of each click: the steps logged
 * in Memo2 and the bytes written to the simulated DUT. A full click writes the wake-up parameter,
 * then the command code, then the start byte, and logs eight pairs of banner and text. The tests
 * therefore find a step by its fixed place in the block. The bench's journal supplies the writes,
 * in the order they were made.
 */
#include "FormFixture.h"

#include "log/LogBlocks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

using Writes = std::vector<std::pair<uint32_t, uint8_t>>;

// The start byte is written last, once the parameter and the command are in their slots.
constexpr uint32_t kStartSlot = 0x8006;
constexpr uint32_t kCommandSlot = 0x8007;
constexpr uint32_t kParameterSlot = 0x8008;

const QString kBanner = QString::fromLatin1(kestran::log::kBanner);

// Three wake-up pins give the indexes 0 to 2. The third caption is quoted in the profile to keep
// its trailing space, which is why the expected log line has two spaces before "Command".
ChipIni PmChip(const std::string &deepCaption = "deep") {
    ChipIni chip;
    chip.pmPage = true;
    chip.wakeUps = {"PA0", "PB3", "PC4"};
    chip.pmButtons = {{{deepCaption, true}, {"suspend", true}, {"\"deep with retension \"", true}}};
    return chip;
}

class PmPage : public FormFixture {
protected:
    // The profile has to be on disk before Open(), since start-up reads it.
    TForm1 &OpenWith(const ChipIni &chip) {
        WriteProfile("pm.ini", chip);
        return Open();
    }
    // Keeps the address and the first byte of each write; further bytes of a longer write would
    // not show here.
    Writes DutWrites() const {
        Writes writes;
        for (const kestran::sim::Call &call : bench.Journal().Of(kestran::sim::Op::WriteMemory))
            writes.emplace_back(call.address, call.data.at(0));
        return writes;
    }
};

TEST_F(PmPage, DeepClickLogsEveryStepInMemo2) {
    TForm1 &window = OpenWith(PmChip());
    window.Button4->click();

    const QStringList expected = {kBanner, QString::fromLatin1(kestran::log::kParameterTitle),
                                  kBanner, "VK58 EVK: Swire OK",
                                  kBanner, "@ Set Wake Up Io:00",
                                  kBanner, "VK58 EVK: Swire OK",
                                  kBanner, "@ Send deep Command ",
                                  kBanner, "VK58 EVK: Swire OK",
                                  kBanner, "@Start Test Command",
                                  kBanner, "VK58 EVK: Swire OK"};
    EXPECT_EQ(MemoLines(*window.Memo2), expected);
    // The PM page leaves the RF page's log alone.
    EXPECT_TRUE(MemoLines(*window.Memo1).isEmpty());
    EXPECT_EQ(DutWrites(), (Writes{{kParameterSlot, 0}, {kCommandSlot, 7}, {kStartSlot, 1}}));
}

// One operator action on the page, then a sleep button; a DUT that went to sleep does not
// answer again, so each case gets its own window and bench.
struct ClickCase {
    std::string name;
    std::string deepCaption;
    std::function<void(TForm1 &)> act;
    QString parameterStep;
    QString commandStep;
    // The byte sent, which may be shorter than the value logged: 300 seconds is logged whole but
    // sent as 0x2C.
    uint8_t parameter;
    // Waking by pin, the three buttons send 7, 9 and 11 from left to right; the timer cases send
    // one more than the pin code, 8 for Button4 and 10 for Button5.
    uint8_t code;
    bool noPin = false; // a wake-up pin the chip does not have, which the firmware rejects
};

// GoogleTest finds this overload by the argument's type and prints the name instead of the
// struct's raw bytes.
void PrintTo(const ClickCase &c, std::ostream *out) {
    *out << c.name;
}

class PmPageClick : public PmPage, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(PmPageClick, SendsWhatTheControlsShow) {
    const ClickCase &c = GetParam();
    // Kept in a named variable so that it covers the whole test. The violation is expected only in
    // the case that sends a pin the chip lacks.
    const auto noPin = kestran::testsupport::ExpectViolations::If(
        c.noPin, kestran::sim::ViolationKind::ValueOutOfRange);
    TForm1 &window = OpenWith(PmChip(c.deepCaption));
    c.act(window);

    const QStringList lines = MemoLines(*window.Memo2);
    // A click that ended early would leave fewer lines, and the indexes below would run past the
    // end.
    ASSERT_EQ(lines.size(), 16);
    EXPECT_EQ(lines[5], c.parameterStep);
    EXPECT_EQ(lines[9], c.commandStep);
    EXPECT_EQ(DutWrites(),
              (Writes{{kParameterSlot, c.parameter}, {kCommandSlot, c.code}, {kStartSlot, 1}}));
    EXPECT_TRUE(messages.isEmpty());
}

// The last argument turns each case's name into part of the test's name, so names may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Actions, PmPageClick,
    ::testing::Values(ClickCase{"TimerThreeSeconds", "deep",
                                [](TForm1 &w) {
                                    // Edit1 is left as it was at start-up, so the 3 seconds
                                    // expected here are the page's own starting value.
                                    w.CheckBox4->click();
                                    w.Button5->click();
                                },
                                "@ Set Wakeup Time:3(s)", "@ Send suspend Command ", 0x03, 10},
                      ClickCase{"TimerTypedAsTyped", "deep",
                                [](TForm1 &w) {
                                    w.CheckBox3->click(); // clicking the checked box switches modes
                                    // 300 is 0x12C and the parameter is one byte, so 0x2C is what
                                    // reaches the DUT.
                                    w.Edit1->setText("300");
                                    w.Button4->click();
                                },
                                "@ Set Wakeup Time:300(s)", "@ Send deep Command ", 0x2C, 8},
                      ClickCase{"PinTypedIntoTheList", "deep",
                                [](TForm1 &w) {
                                    w.ComboBox8->setEditText("PC4");
                                    w.Button6->click();
                                },
                                "@ Set Wake Up Io:02", "@ Send deep with retension  Command ", 0x02,
                                11},
                      ClickCase{"PinNotInTheList", "deep",
                                [](TForm1 &w) {
                                    // Text that matches no item gives index -1, logged as FFFFFFFF
                                    // and sent as its low byte 0xFF.
                                    w.ComboBox8->setEditText("PZ9");
                                    w.Button5->click();
                                },
                                "@ Set Wake Up Io:FFFFFFFF", "@ Send suspend Command ", 0xFF, 9,
                                true},
                      ClickCase{"RenamedCaption", "Sleep A", [](TForm1 &w) { w.Button4->click(); },
                                "@ Set Wake Up Io:00", "@ Send Sleep A Command ", 0x00, 7}),
    [](const ::testing::TestParamInfo<ClickCase> &info) { return info.param.name; });

TEST_F(PmPage, PinNamedTwiceSendsTheIndexOfTheItemChosen) {
    ChipIni chip = PmChip();
    // Two items share a text, so a lookup by text alone could not tell index 1 from index 0.
    chip.wakeUps = {"PA1", "PA1", "PB2"};
    TForm1 &window = OpenWith(chip);
    struct Case {
        std::function<void()> act;
        QString step;
        uint8_t parameter;
    };
    const Case cases[] = {
        {[&] { Choose(*window.ComboBox8, 1); }, "@ Set Wake Up Io:01", 0x01},
        // Typed text keeps the first item of that text.
        {[&] {
             // Starts from another item, so that typing the text is a real change of choice.
             Choose(*window.ComboBox8, 2);
             window.ComboBox8->setEditText("PA1");
         },
         "@ Set Wake Up Io:00", 0x00},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.step.toStdString());
        // The click of the case before put the DUT to sleep, and it has to be awake to answer this
        // one. The journal is cleared so that front() below is this click's parameter write.
        bench.WakeByIo(kestran::sim::Target::SwireDut);
        bench.Journal().Clear();
        c.act();
        const qsizetype before = MemoLines(*window.Memo2).size();
        window.Button5->click(); // suspend keeps the block, so the next case starts clean
        // Each click appends a whole block, so the parameter step is at offset 5 from the old end.
        // value() gives an empty string if the block is too short.
        EXPECT_EQ(MemoLines(*window.Memo2).value(before + 5), c.step);
        EXPECT_EQ(DutWrites().front(), (std::pair<uint32_t, uint8_t>{kParameterSlot, c.parameter}));
    }
}

TEST_F(PmPage, WakeUpTimeThatIsNoNumberEndsTheClickWithTheMessage) {
    TForm1 &window = OpenWith(PmChip());
    window.CheckBox4->click();
    window.Edit1->setText("abc");
    window.Button6->click();

    EXPECT_EQ(messages, QStringList{"'abc' is not a valid integer value"});
    // The link check has passed and the parameter step is not logged, so the text is converted
    // between the two, before anything is written.
    EXPECT_EQ(MemoLines(*window.Memo2).last(), "VK58 EVK: Swire OK");
    EXPECT_TRUE(DutWrites().empty());
}

} // namespace
