// Choosing a chip, the link selector and the wake-up selector pair.

#include "FormFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

using kestran::profiles::Slot;

// All pages and buttons are on here, so a second profile can only show a difference by taking
// something away. swireLaddr keeps its default of 0.
const ChipIni kFirst{.pins = {"PA0", "PA1"},
                     .powers = {"10dBm", "5dBm", "0dBm"},
                     .modes = {"BLE_2M"},
                     .wakeUps = {"PA5", "PA6", "PA7"},
                     .pmPage = true,
                     .perPage = true,
                     .pmButtons = {{{"deep", true}, {"suspend", true}, {"retention", true}}}};

class ChipSelectionTest : public FormFixture {
protected:
    // Opens the window on kFirst (a.ini) and `second` (b.ini), then chooses b.ini.
    TForm1 &OpenAndChooseSecond(const ChipIni &second) {
        WriteProfile("a.ini", kFirst);
        WriteProfile("b.ini", second);
        TForm1 &f = Open();
        // Item 1 is b.ini because the window lists profiles in name order. The names written above
        // must keep that order, or the tests would choose the wrong chip.
        Choose(*f.ComboBox7, 1);
        return f;
    }
};

// One PA setting with the lists it must produce: pa and paPin go into the profile, tx is expected
// in ComboBox5 and rx in ComboBox6.
struct PaCase {
    const char *name;
    bool pa;
    std::string paPin;
    QStringList tx;
    QStringList rx;
};

// The case's name, so that test listings stay readable and the same from run to run.
void PrintTo(const PaCase &c, std::ostream *out) {
    *out << c.name;
}

class PinSelectorTest : public ChipSelectionTest, public ::testing::WithParamInterface<PaCase> {};

// With pa set, both lists come from paPin and the profile's own pins are ignored; without it, both
// lists hold those pins and paPin is ignored.
TEST_P(PinSelectorTest, PinListsFollowThePaMode) {
    const PaCase &c = GetParam();
    // The GP names share nothing with the PB and PC names of the cases, so each list shows which
    // key it was built from.
    ChipIni second{.pins = {"GP0", "GP1", "GP2"}, .pa = c.pa, .paPin = c.paPin};
    TForm1 &f = OpenAndChooseSecond(second);

    EXPECT_EQ(ListItems(*f.ComboBox5), c.tx);
    EXPECT_EQ(ListItems(*f.ComboBox6), c.rx);
    // A QComboBox without items has the current index -1, so an empty list must not be expected to
    // select item 0.
    EXPECT_EQ(f.ComboBox5->currentIndex(), c.tx.isEmpty() ? -1 : 0);
    EXPECT_EQ(f.ComboBox6->currentIndex(), c.rx.isEmpty() ? -1 : 0);
}

// In firmware PA mode the first comma-separated entry goes to the transmit list alone, and the
// others go to both. "PB4,PC:0-1" expands to PB4, PC0 and PC1 for transmit and leaves PC0 and PC1
// for receive. "PB4" alone therefore gives an empty receive list, and an empty key gives two empty
// lists.
INSTANTIATE_TEST_SUITE_P(
    PaModes, PinSelectorTest,
    ::testing::Values(
        PaCase{"FirmwarePa", true, "PB4,PC:0-1", {"PB4", "PC0", "PC1"}, {"PC0", "PC1"}},
        PaCase{"DirectPa", false, "PB4,PC:0-1", {"GP0", "GP1", "GP2"}, {"GP0", "GP1", "GP2"}},
        PaCase{"FirmwarePaSingleName", true, "PB4", {"PB4"}, {}},
        PaCase{"FirmwarePaEmpty", true, "", {}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ChipSelectionTest, ChipChangeRebuildsTheProfileLists) {
    // Apart from the modes, each list is shorter than kFirst's and no name is shared, so an item
    // left over from the first chip breaks the comparison. perPage is left false to take the PER
    // page away.
    ChipIni second{.pins = {"PD7"},
                   .powers = {"3dBm"},
                   .modes = {"ZIGBEE_250K", "PRIVATE_500K"},
                   .wakeUps = {"PD1"},
                   .pmPage = true,
                   .pmButtons = {{{"A", false}, {"B", true}, {"C", false}}}};
    TForm1 &f = OpenAndChooseSecond(second);

    EXPECT_EQ(f.Station().Profile().file_name, "b.ini");
    EXPECT_EQ(ListItems(*f.ComboBox2), QStringList{"3dBm"});
    EXPECT_EQ(ListItems(*f.ComboBox9), QStringList{"3dBm"});
    EXPECT_EQ(ListItems(*f.ComboBox3), (QStringList{"ZIGBEE_250K", "PRIVATE_500K"}));
    EXPECT_EQ(ListItems(*f.ComboBox10), (QStringList{"ZIGBEE_250K", "PRIVATE_500K"}));
    EXPECT_EQ(ListItems(*f.ComboBox8), QStringList{"PD1"});
    EXPECT_EQ(ShownItemIndex(*f.ComboBox8), 0);
    EXPECT_FALSE(f.PageControl1->isTabVisible(f.PageControl1->indexOf(f.PER)));
    // isHidden asks whether the button itself was hidden. isVisible would also be false for a
    // button on a page that is not in front, and so could not tell the two apart.
    EXPECT_TRUE(f.Button4->isHidden());
    EXPECT_FALSE(f.Button5->isHidden());
    EXPECT_TRUE(f.Button5->isEnabled());
    // The name is taken over even though this button's enable flag is false.
    EXPECT_EQ(f.Button6->text(), "C");
}

TEST_F(ChipSelectionTest, ChipChangeLeavesTheOperatorsOtherControlsAlone) {
    WriteProfile("a.ini", kFirst);
    TForm1 &f = Open();
    f.Edit1->setText("42");
    f.Edit2->setText("2480");
    f.Edit4->setText("2426");
    f.ComboBox4->setCurrentIndex(1);
    f.CheckBox2->setChecked(true);
    f.Memo1->appendPlainText("kept");

    // This chooses the chip that is already loaded. The index does not change, but Choose still
    // emits activated, so the window's handler runs.
    Choose(*f.ComboBox7, 0);

    EXPECT_EQ(f.Edit1->text(), "42");
    EXPECT_EQ(f.Edit2->text(), "2480");
    EXPECT_EQ(f.Edit4->text(), "2426");
    EXPECT_EQ(f.ComboBox4->currentIndex(), 1);
    EXPECT_TRUE(f.CheckBox2->isChecked());
    EXPECT_EQ(MemoLines(*f.Memo1), QStringList{"kept"});
    // kFirst has pins to fill both lists, yet loading it must not enable them or Button2.
    EXPECT_FALSE(f.ComboBox5->isEnabled());
    EXPECT_FALSE(f.ComboBox6->isEnabled());
    EXPECT_FALSE(f.Button2->isEnabled());
    // The version is spelled out here, so a new major or minor number needs this line changed too.
    // The caption test in CommandLineTest.cpp takes it from the build instead.
    EXPECT_EQ(f.windowTitle(), "KESTRAN_v2.1");
    EXPECT_TRUE(f.Panel3->isHidden());
}

TEST_F(ChipSelectionTest, HidingTheShownPmPageShowsTheRfPage) {
    WriteProfile("a.ini", kFirst);
    WriteProfile("b.ini", ChipIni{.pmPage = false});
    TForm1 &f = Open();
    // The PM page has to be in front before the change; otherwise its hiding would not force the
    // window to another page.
    f.PageControl1->setCurrentWidget(f.PM);

    Choose(*f.ComboBox7, 1);

    EXPECT_FALSE(f.PageControl1->isTabVisible(f.PageControl1->indexOf(f.PM)));
    EXPECT_EQ(f.PageControl1->currentWidget(), f.RF);
}

TEST_F(ChipSelectionTest, MailboxFamilyFollowsTheChosenChip) {
    WriteProfile("a.ini", kFirst);
    WriteProfile("b.ini", ChipIni{.swireLaddr = 2});
    WriteProfile("c.ini", ChipIni{.swireLaddr = 1});
    TForm1 &f = Open();

    // Items 0, 1 and 2 are a.ini, b.ini and c.ini, with swireLaddr 0, 2 and 1. The steps end on
    // item 0, which shows that the first family also comes back after the others.
    const std::pair<int, uint32_t> steps[] = {{1, 0xC0000006u}, {2, 0x40006u}, {0, 0x8006u}};
    for (const auto &[item, start] : steps) {
        Choose(*f.ComboBox7, item);
        EXPECT_EQ(f.Station().Mailbox().Address(Slot::Start), start) << item;
        // A command gets its mailbox through the context, so that path is checked as well. Command
        // lies one byte after Start: 0x8007 when Start is 0x8006.
        EXPECT_EQ(f.Station().Context(f.Memo1Log()).mailbox.Address(Slot::Command), start + 1);
    }
}

TEST_F(ChipSelectionTest, ChipChangeReturnsToIoWakeUp) {
    WriteProfile("a.ini", kFirst);
    TForm1 &f = Open();
    // Leaves IO wake-up for timer wake-up, so the return to IO below is a real change; the two
    // assertions confirm it took place.
    f.CheckBox4->click();
    ASSERT_FALSE(f.CheckBox3->isChecked());
    ASSERT_TRUE(f.Edit1->isEnabled());
    // Text typed into the list must also give way to the first wake-up pin, PA5.
    f.ComboBox8->setEditText("typed");

    Choose(*f.ComboBox7, 0);

    EXPECT_TRUE(f.CheckBox3->isChecked());
    EXPECT_FALSE(f.CheckBox4->isChecked());
    EXPECT_FALSE(f.Edit1->isEnabled());
    EXPECT_TRUE(f.ComboBox8->isEnabled());
    EXPECT_EQ(f.ComboBox8->currentText(), "PA5");
}

TEST_F(ChipSelectionTest, WakeUpPairKeepsExactlyOneBoxChecked) {
    WriteProfile("a.ini", kFirst);
    TForm1 &f = Open();
    struct Click {
        QCheckBox *box;
        bool timerMode;
    };
    // The window starts with CheckBox3 ticked. Each click flips the mode, whichever box it hits:
    // clicking the ticked box unticks it and ticks the other. Both boxes are clicked in both
    // states, and as every step starts from the state the last one left, the order matters.
    const Click clicks[] = {{f.CheckBox3, true},  {f.CheckBox3, false}, {f.CheckBox4, true},
                            {f.CheckBox3, false}, {f.CheckBox4, true},  {f.CheckBox4, false}};
    for (const Click &c : clicks) {
        c.box->click();
        SCOPED_TRACE(c.box->objectName().toStdString());
        EXPECT_EQ(f.CheckBox3->isChecked(), !c.timerMode);
        EXPECT_EQ(f.CheckBox4->isChecked(), c.timerMode);
        EXPECT_EQ(f.Edit1->isEnabled(), c.timerMode);
        EXPECT_EQ(f.ComboBox8->isEnabled(), !c.timerMode);
    }
}

TEST_F(ChipSelectionTest, ShownWakeUpItemIsTheItemWithTheSameText) {
    WriteProfile("a.ini", kFirst);
    TForm1 &f = Open();
    // setEditText changes the text but not the current index, so the item has to be found by its
    // text. The match is case-sensitive: "PA6" is item 1, while "pa6" and an empty text match
    // nothing and give -1.
    const std::pair<const char *, int> cases[] = {{"PA6", 1}, {"PA7", 2}, {"pa6", -1}, {"", -1}};
    for (const auto &[text, index] : cases) {
        f.ComboBox8->setEditText(text);
        EXPECT_EQ(ShownItemIndex(*f.ComboBox8), index) << text;
    }
}

TEST_F(ChipSelectionTest, LinkSelectorEnablesSwbSpOnlyForSwire) {
    WriteProfile("a.ini", kFirst);
    TForm1 &f = Open();
    // Item 0 is Swire. Going to item 1 first makes the enabling at item 0 a change, and the last
    // step checks that it is undone again.
    const std::pair<int, bool> steps[] = {{1, false}, {0, true}, {1, false}};
    for (const auto &[item, enabled] : steps) {
        Choose(*f.ComboBox1, item);
        EXPECT_EQ(f.Button3->isEnabled(), enabled) << item;
    }
}

TEST_F(ChipSelectionTest, PutsBoardsOfEveryChipItSelectsOnTheSimulatedBench) {
    ChipIni second = kFirst;
    second.swireLaddr = 2;
    TForm1 &f = OpenAndChooseSecond(second);

    f.Button3->click();
    // value(6) gives an empty string when the memo has fewer than seven lines, so a short log
    // fails the comparison instead of reading past the end.
    EXPECT_EQ(MemoLines(*f.Memo1).value(6), QStringLiteral("VK58 EVK: Swire OK"));
    EXPECT_EQ(bench.BusMode(), 6u); // the variant-2 DUT answered
    f.BitBtn1->click();
    const kestran::profiles::MailboxMap &mailbox = f.Station().Mailbox();
    // Reads the command byte back from the simulated chip at the address the station now uses,
    // 0xC0000007 for swireLaddr 2. A window that kept the first chip's mailbox would have written
    // elsewhere.
    EXPECT_EQ(bench.Peek(kestran::sim::Target::SwireDut, mailbox.Address(Slot::Command)), 1);
}

} // namespace
