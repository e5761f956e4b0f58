// The window after start-up: loaded, no-folder and empty-folder states, and the profile
// flags that start-up applies.

#include "FormFixture.h"

#include "platform/IntegerText.h"
#include "profiles/ProfileFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

namespace {

using kestran::profiles::Slot;

// The profile that should win in these tests: both optional pages are on and each list has at
// least two entries.
const ChipIni kChipA{.pins = {"PA0", "PB1", "PC2"},
                     .powers = {"10dBm", "5dBm"},
                     .modes = {"BLE_2M", "BLE_1M", "ZIGBEE_250K"},
                     .wakeUps = {"PA1", "PB2"},
                     .pmPage = true,
                     .perPage = true,
                     .pmButtons = {{{"deep", true}, {"suspend", true}, {"deep retention", true}}}};

// Shares no list entry with kChipA and has another Swire address, so a value taken from the wrong
// file would stand out.
const ChipIni kChipB{.pins = {"PD7"},
                     .powers = {"0dBm"},
                     .modes = {"PRIVATE_500K"},
                     .wakeUps = {"PD0"},
                     .swireLaddr = 1};

class StartUpTest : public FormFixture {};

TEST_F(StartUpTest, LoadedStateFillsListsFromTheFirstFileOnly) {
    // Written in the reverse of the expected order, so the list has to be sorted by name rather
    // than by time of writing.
    WriteProfile("b_chip.ini", kChipB);
    WriteProfile("A_chip.ini", kChipA);
    TForm1 &f = Open();

    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(ListItems(*f.ComboBox7), (QStringList{"A_chip.ini", "b_chip.ini"}));
    EXPECT_EQ(f.ComboBox7->currentIndex(), 0);
    EXPECT_TRUE(f.ComboBox7->isEnabled());
    // The loaded title; without a config folder the window keeps the designed one, KESTRAN_v1.7.
    EXPECT_EQ(f.windowTitle(), "KESTRAN_v2.1");

    struct ListCase {
        QComboBox *list;
        QStringList items;
    };
    const ListCase lists[] = {
        {f.ComboBox5, {"PA0", "PB1", "PC2"}},
        {f.ComboBox6, {"PA0", "PB1", "PC2"}},
        {f.ComboBox2, {"10dBm", "5dBm"}},
        {f.ComboBox9, {"10dBm", "5dBm"}},
        {f.ComboBox3, {"BLE_2M", "BLE_1M", "ZIGBEE_250K"}},
        {f.ComboBox10, {"BLE_2M", "BLE_1M", "ZIGBEE_250K"}},
        {f.ComboBox8, {"PA1", "PB2"}},
    };
    for (const ListCase &c : lists) {
        SCOPED_TRACE(c.list->objectName().toStdString());
        EXPECT_EQ(ListItems(*c.list), c.items);
        EXPECT_EQ(c.list->currentIndex(), 0);
    }
    EXPECT_EQ(ShownItemIndex(*f.ComboBox8), 0);

    // The PA pins can be chosen only once CheckBox1 is ticked, and it starts unticked.
    EXPECT_FALSE(f.ComboBox5->isEnabled());
    EXPECT_FALSE(f.ComboBox6->isEnabled());
    EXPECT_FALSE(f.Button2->isEnabled());
    // Waking by pin is the starting mode, so the pin list is enabled and the time field is not.
    EXPECT_TRUE(f.CheckBox3->isChecked());
    EXPECT_FALSE(f.CheckBox4->isChecked());
    EXPECT_FALSE(f.Edit1->isEnabled());
    EXPECT_TRUE(f.ComboBox8->isEnabled());
    EXPECT_FALSE(f.CheckBox1->isChecked());
    EXPECT_EQ(f.PageControl1->currentWidget(), f.RF);
    EXPECT_EQ(f.Station().Mailbox().Address(Slot::Start), 0x8006u);
    // The station must hold the same profile that the lists show.
    EXPECT_EQ(f.Station().Profile().file_name, "A_chip.ini");
    EXPECT_FALSE(f.Timer1->isActive());
    EXPECT_FALSE(f.Timer2->isActive());
    // Start-up only sets the intervals; neither timer runs yet.
    EXPECT_EQ(f.Timer1->interval(), 1000);
    EXPECT_EQ(f.Timer2->interval(), 500);
    for (const LogView *memo : {f.Memo1, f.Memo2, f.Memo3})
        EXPECT_TRUE(memo->toPlainText().isEmpty());
    EXPECT_EQ(f.Station().Adapter().Name(), "Adapter: simulated bench");
}

TEST_F(StartUpTest, LoadedStateAppliesTheRfPageLayout) {
    WriteProfile("a.ini", kChipA);
    TForm1 &f = Open();

    // isHidden() is true only for a control that was itself hidden, not for one whose page or
    // window is not on screen.
    for (QWidget *hidden :
         std::initializer_list<QWidget *>{f.Button1, f.BitBtn4, f.BitBtn5, f.BitBtn6, f.BitBtn7,
                                          f.ComboBox4, f.Label6, f.Panel3})
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
    for (QWidget *shown : std::initializer_list<QWidget *>{
             f.BitBtn3, f.Panel4, f.Label7, f.Label5, f.Panel2, f.BitBtn1, f.BitBtn2, f.CheckBox2})
        EXPECT_TRUE(shown->isVisibleTo(f.RF)) << shown->objectName().toStdString();
    EXPECT_EQ(f.Panel4->geometry(), QRect(8, 311, 305, 80));
    EXPECT_EQ(f.Label7->y(), 286);
}

struct FlagCase {
    const char *name;
    bool pmPage;
    bool perPage;
    // Whether Button4, Button5 and Button6, in that order, are shown and enabled.
    std::array<bool, 3> buttons;
};

// The case's name, so that test listings stay readable and the same from run to run.
void PrintTo(const FlagCase &c, std::ostream *out) {
    *out << c.name;
}

class FirstProfileFlagsTest : public FormFixture, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(FirstProfileFlagsTest, TabsAndPmButtonsFollowTheFirstProfile) {
    const FlagCase &c = GetParam();
    // Starts from the full profile and changes only the flags and captions under test.
    ChipIni chip = kChipA;
    chip.pmPage = c.pmPage;
    chip.perPage = c.perPage;
    chip.pmButtons = {
        {{"sleep A", c.buttons[0]}, {"sleep B", c.buttons[1]}, {"sleep C", c.buttons[2]}}};
    WriteProfile("a.ini", chip);
    // A second profile with every flag on, so flags taken from the wrong file would show a page or
    // button that should be off.
    WriteProfile("b.ini", kChipA);
    TForm1 &f = Open();

    // The RF page has no flag and stays visible in each case.
    EXPECT_TRUE(f.PageControl1->isTabVisible(f.PageControl1->indexOf(f.RF)));
    EXPECT_EQ(f.PageControl1->isTabVisible(f.PageControl1->indexOf(f.PM)), c.pmPage);
    EXPECT_EQ(f.PageControl1->isTabVisible(f.PageControl1->indexOf(f.PER)), c.perPage);
    QPushButton *const buttons[] = {f.Button4, f.Button5, f.Button6};
    const char *const captions[] = {"sleep A", "sleep B", "sleep C"};
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        // The caption is taken from the profile even when the button is switched off.
        EXPECT_EQ(buttons[k]->text(), captions[k]);
        EXPECT_EQ(buttons[k]->isHidden(), !c.buttons[k]);
        EXPECT_EQ(buttons[k]->isEnabled(), c.buttons[k]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Flags, FirstProfileFlagsTest,
    ::testing::Values(FlagCase{"PerOnly", false, true, {true, true, true}},
                      FlagCase{"PmOnlyMiddleButtonOff", true, false, {true, false, true}},
                      FlagCase{"BothPagesOuterButtonsOff", true, true, {false, true, false}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(StartUpTest, PaEnabledFirstProfileStillListsPinNames) {
    ChipIni chip = kChipA;
    chip.pa = true;
    // These names differ from the pin table, so the lists show which of the two sources start-up
    // used.
    chip.paPin = "PB4,PC:0-1";
    WriteProfile("a.ini", chip);
    TForm1 &f = Open();

    EXPECT_EQ(ListItems(*f.ComboBox5), (QStringList{"PA0", "PB1", "PC2"}));
    EXPECT_EQ(ListItems(*f.ComboBox6), (QStringList{"PA0", "PB1", "PC2"}));
}

TEST_F(StartUpTest, MissingFolderShowsTheMessageOnceAndTheDesignedWindow) {
    // No profile was written, so there is no config folder. One message is expected, and the
    // window stays as designed, with its pages and PA controls available.
    TForm1 &f = Open();

    EXPECT_EQ(messages, QStringList{" Don't find config folder !Please Check Path!"});
    EXPECT_EQ(f.windowTitle(), "KESTRAN_v1.7");
    int designed = 0;
    // Searches all levels below the scroll area. Children with no name or a "qt_" name belong to
    // Qt's own widgets, such as the parts of a combo box, and are passed over.
    for (QWidget *control : f.ScrollBox1->widget()->findChildren<QWidget *>()) {
        const QString name = control->objectName();
        if (name.isEmpty() || name.startsWith("qt_"))
            continue; // parts of a control
        EXPECT_FALSE(control->isHidden()) << name.toStdString();
        ++designed;
    }
    // Pins the number of controls found; without it the loop above would pass on an empty list.
    EXPECT_EQ(designed, 33);
    for (const QComboBox *list : {f.ComboBox7, f.ComboBox2, f.ComboBox3, f.ComboBox5, f.ComboBox6,
                                  f.ComboBox8, f.ComboBox9, f.ComboBox10})
        EXPECT_EQ(list->count(), 0) << list->objectName().toStdString();
    // This list's items belong to the window and not to a profile, so they are there without one.
    EXPECT_EQ(ListItems(*f.ComboBox4), (QStringList{"Unlimited", "1000"}));
    // The opposite of the loaded state, where start-up disables these three.
    EXPECT_TRUE(f.ComboBox5->isEnabled());
    EXPECT_TRUE(f.ComboBox6->isEnabled());
    EXPECT_TRUE(f.Button2->isEnabled());
    for (QWidget *page : {f.PM, f.PER})
        EXPECT_TRUE(f.PageControl1->isTabVisible(f.PageControl1->indexOf(page)));
    EXPECT_EQ(f.Button4->text(), "deep");
    EXPECT_EQ(f.Button5->text(), "suspend");
    EXPECT_EQ(f.Button6->text(), "deep with retension ");
    // The start slot has its address even when no profile has been read.
    EXPECT_EQ(f.Station().Mailbox().Address(Slot::Start), 0x8006u);
    EXPECT_EQ(f.Station().Profile().swire_laddr, 0);
    EXPECT_TRUE(f.Station().Profile().file_name.empty());
    EXPECT_TRUE(f.Memo1->toPlainText().isEmpty());
}

TEST_F(StartUpTest, EmptyFolderGivesTheLoadedStateWithAnAllZeroProfile) {
    // The folder exists but holds no profile, which counts as loaded: there is no message, the
    // title changes and the profile's flags, all off, hide both optional pages.
    MakeEmptyConfigFolder();
    TForm1 &f = Open();

    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(f.windowTitle(), "KESTRAN_v2.1");
    EXPECT_EQ(f.ComboBox7->count(), 0);
    EXPECT_EQ(f.ComboBox7->currentIndex(), -1);
    EXPECT_FALSE(f.PageControl1->isTabVisible(f.PageControl1->indexOf(f.PM)));
    EXPECT_FALSE(f.PageControl1->isTabVisible(f.PageControl1->indexOf(f.PER)));
    for (QPushButton *button : {f.Button4, f.Button5, f.Button6}) {
        EXPECT_TRUE(button->isHidden());
        EXPECT_FALSE(button->isEnabled());
        // The empty profile's captions replace the designed ones, "deep" and the others.
        EXPECT_TRUE(button->text().isEmpty());
    }
    for (const QComboBox *list :
         {f.ComboBox2, f.ComboBox3, f.ComboBox5, f.ComboBox6, f.ComboBox8, f.ComboBox9})
        EXPECT_EQ(list->count(), 0) << list->objectName().toStdString();
    // The RF page layout is applied here too, not only when a profile was found.
    EXPECT_TRUE(f.Panel3->isHidden());
    EXPECT_EQ(f.Station().Mailbox().Address(Slot::Start), 0x8006u);
}

TEST_F(StartUpTest, UnreadablePinRegisterLeavesTheConstructorWithItsPlace) {
    // ITEM0 is complete, so the error has to come from ITEM1, which has no gpio key. The missing
    // key reads as "Default", and that word is what the message quotes.
    WriteProfile("chipA.ini", "[common]\nGPIO_CNT=4\n[ITEM0]\nname=PA0\ngpio=800586[0]\n"
                              "oen=800582[0]\nie=800581[0]\noutput=800583[0]\n"
                              "[ITEM1]\nname=PA1\noen=800582[1]\n");
    try {
        Open();
        // Reached only if Open() returns; an exception of another type would also fail the test,
        // since only ProfileError is caught.
        FAIL() << "the constructor did not throw";
    } catch (const kestran::profiles::ProfileError &error) {
        EXPECT_STREQ(error.what(),
                     "chipA.ini [ITEM1] gpio: \"Default\" is not a register and bit such as "
                     "800590[4]");
    }
}

TEST_F(StartUpTest, ProfilesLeftOutAreNamedInTheStatusBar) {
    // Numbers from 100 to 120 keep the names equally long, so sorting by name and by number agree.
    // The 21 files are one more than the list takes.
    for (int i = 0; i < 21; ++i)
        WriteProfile("chip" + std::to_string(100 + i) + ".ini", kChipB);
    TForm1 &f = Open();

    EXPECT_EQ(f.ComboBox7->count(), 20);
    EXPECT_EQ(f.statusBar()->currentMessage(), "21 profile files found; the first 20 are listed");
}

TEST_F(StartUpTest, ConversionErrorEndsTheClickWithTheOperatorsMessage) {
    MakeEmptyConfigFolder();
    TForm1 &f = Open();
    bool after = false;
    // The conversion throws inside the bench job, so the line after it must not run, and the text
    // has to reach the operator as a message instead of escaping the job.
    f.RunOnBench([&] {
        kestran::platform::StrToInt("12a");
        after = true;
    });
    // The job refers to the local variable after, so it must have finished before the checks read
    // it and before the test returns.
    f.WaitForBench();
    EXPECT_FALSE(after);
    EXPECT_EQ(messages, QStringList{"'12a' is not a valid integer value"});
}

} // namespace
