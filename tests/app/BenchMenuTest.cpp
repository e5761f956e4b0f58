/*
 * Drives the main window and its Bench menu against the simulated bench on a manual clock, and
 * checks what the logs, status bar and messages then say. The fixture writes a profile, opens the
 * window and adds the menu; tests then trigger actions by object name and click the window's own
 * buttons. Bench work may end after the click that began it, so tests wait for the bench and
 * deliver posted events before they read labels or messages. One parameterised test covers the
 * single faults, and the others cover waking, board states, switching back and a backend without a
 * simulated bench.
 */
#include "FormFixture.h"

#include "app/bench/BenchMenu.h"
#include "app/sweeps/RxSweepWindow.h"
#include "link/LinkCheck.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

namespace link = kestran::link;

// Shared ground for the tests below. `window` and `menu` are null until a test opens them, either
// through OpenWithMenu or by its own steps when it needs another profile.
class BenchMenuPage : public FormFixture {
protected:
    // Turns on the PM and PER pages along with all three sleep buttons, because the tests click
    // controls on each of these pages. The profile must be written before Open, which brings up
    // the window on it.
    void OpenWithMenu() {
        ChipIni chip;
        chip.pins = {"PA0"};
        chip.wakeUps = {"PA0"};
        chip.pmPage = true;
        chip.perPage = true;
        chip.pmButtons = {{{"deep", true}, {"suspend", true}, {"retention", true}}};
        WriteProfile("chip.ini", chip);
        window = &Open();
        menu =
            BenchMenu::AddTo(*window, *station, [this](const QString &text) { messages << text; });
        ASSERT_NE(menu, nullptr);
        // Polls advance the manual clock, so a start slot stuck busy times out.
        bench.SetCallCost(1);
    }

    // Finds an action by its object name, not its caption. A wrong name fails here with that name
    // printed, before the null pointer is used.
    void Trigger(const QString &name) {
        QAction *action = menu->findChild<QAction *>(name);
        ASSERT_NE(action, nullptr) << name.toStdString();
        action->trigger();
    }

    // The lines that `command` adds to `memo`.
    QStringList LinesOf(const std::function<void()> &command, const LogView &memo) {
        // Counts the lines first and returns only those past that count. With 5 lines before and 7
        // after, the result is the last 2, so older output can't satisfy a check. This relies on
        // the command adding to the log without clearing it.
        const qsizetype before = MemoLines(memo).size();
        command();
        return MemoLines(memo).mid(before);
    }

    // One PER cycle on the timers' handlers, to its settled count.
    void PerCycle() {
        // The handlers are called directly and the clock is moved by hand, so no real time has to
        // pass. Each handler is followed by a wait, as the next step depends on the bench work it
        // started.
        window->Button9->click();
        clock.Advance(1000);
        window->Timer1Timer();
        window->WaitForBench();
        // Stops once Timer1 is active again, or after 20 ticks of 500 ms, which is 10 s of
        // simulated time, so that a cycle that never settles can't hang the test.
        for (int tick = 0; tick < 20 && !window->Timer1->isActive(); ++tick) {
            clock.Advance(500);
            window->Timer2Timer();
            window->WaitForBench();
        }
    }

    TForm1 *window = nullptr;
    BenchMenu *menu = nullptr;
};

// One row of the parameterised test: a fault to arm and a command whose log shows the difference.
struct Case {
    const char *action;
    const char *page; // the log the command writes: "RF", "PM" or "PER"
    std::function<void(TForm1 &, BenchMenuPage &)> command;
    std::string line; // the line the command logs after the action, and not before
};

// GoogleTest finds this by its name and parameter types, and prints the action in place of the
// struct's raw bytes.
void PrintTo(const Case &c, std::ostream *out) {
    *out << c.action;
}

// Takes a pointer to member because the rows are made before any window exists; the button is
// looked up on the form when the command runs.
std::function<void(TForm1 &, BenchMenuPage &)> Click(QPushButton *TForm1::*button) {
    return [button](TForm1 &form, BenchMenuPage &) { (form.*button)->click(); };
}

// PerCycle is protected in the fixture, so the row for PER loss, a lambda outside the class,
// reaches it through this public method. Its downcast from BenchMenuPage holds because only tests
// of this class run the rows.
class EachAction : public BenchMenuPage, public ::testing::WithParamInterface<Case> {
public:
    void RunPerCycle() { PerCycle(); }
};

// Any name other than "RF" or "PM" gives the PER log, so a misspelt page in a row would quietly
// read Memo3.
const LogView &MemoOf(const TForm1 &form, const std::string &page) {
    return page == "RF" ? *form.Memo1 : page == "PM" ? *form.Memo2 : *form.Memo3;
}

TEST_P(EachAction, ChangesWhatTheNextCommandLogs) {
    const Case &c = GetParam();
    OpenWithMenu();
    const LogView &memo = MemoOf(*window, c.page);
    // Compared with whole log lines, so blanks at the end count: "@ No Tx USB Device  " needs both
    // of its closing blanks.
    const QString line = QString::fromStdString(c.line);
    const auto run = [&] { return LinesOf([&] { c.command(*window, *this); }, memo); };
    // The run before the action proves that the line comes from the fault and isn't logged by a
    // working bench. Both runs use the same window, so the second also starts from whatever state
    // the first left on the boards.
    EXPECT_FALSE(run().contains(line));
    Trigger(QString::fromLatin1(c.action));
    EXPECT_TRUE(run().contains(line)) << c.line;
}

INSTANTIATE_TEST_SUITE_P(
    BenchMenu, EachAction,
    ::testing::Values(
        Case{"Bench-no-adapter", "RF", Click(&TForm1::Button3), std::string(link::kNotFound)},
        Case{"Bench-dut-silent", "RF", Click(&TForm1::Button3), std::string(link::kNoSwireSlave)},
        Case{"Bench-silent-reads", "RF", Click(&TForm1::Button3), std::string(link::kNoSwireSlave)},
        Case{"Bench-variant-2", "RF", Click(&TForm1::Button3), std::string(link::kNoSwireSlave)},
        // Only a carrier that follows another command waits for the start slot.
        Case{"Bench-busy-stuck", "RF",
             [](TForm1 &form, BenchMenuPage &) {
                 form.BitBtn2->click();
                 form.BitBtn1->click();
             },
             "Timeout"},
        Case{"Bench-rssi-4", "RF", Click(&TForm1::BitBtn7), "@ the value of the RSSI:-90dBm"},
        Case{"Bench-no-usb-0", "PER", Click(&TForm1::Button7), "@ No USB Device "},
        Case{"Bench-erase-fail", "PER", Click(&TForm1::Button7), "@ Erase Error "},
        Case{"Bench-flash-byte-fail-1", "PER", Click(&TForm1::Button7), "@ Burning TX ID ERROR "},
        Case{"Bench-no-usb-1", "PER", Click(&TForm1::Button9), "@ No Tx USB Device  "},
        Case{"Bench-no-usb-2", "PER", Click(&TForm1::Button9), "@ No Rx USB Device  "},
        Case{"Bench-loss-4", "PER",
             [](TForm1 &, BenchMenuPage &page) { static_cast<EachAction &>(page).RunPerCycle(); },
             "@ PER:1"}),
    [](const ::testing::TestParamInfo<Case> &info) {
        // GoogleTest allows no hyphens in a parameter's test name, so "Bench-no-usb-0" becomes
        // "Benchnousb0". Names must still differ from each other once the hyphens are gone.
        std::string name = info.param.action;
        std::erase(name, '-');
        return name;
    });

TEST_F(BenchMenuPage, WakingTheDutByIoLetsTheLinkCheckAnswerAgain) {
    OpenWithMenu();
    window->Button4->click(); // deep sleep, woken by IO
    clock.Advance(100);
    const auto swbSp = [this] {
        return LinesOf([this] { window->Button3->click(); }, *window->Memo1);
    };
    // The status bar says the DUT sleeps until a command finds it answering.
    const auto asleep = [this] {
        // Delivers queued updates first, so the label is read as it stands after the last command.
        // A missing label and a hidden one both read as empty text.
        QCoreApplication::sendPostedEvents();
        const QLabel *note = window->statusBar()->findChild<QLabel *>("DutAsleep");
        return note && !note->isHidden() ? note->text() : QString();
    };
    EXPECT_EQ(asleep(), "DUT asleep (deep): it answers once woken");
    EXPECT_TRUE(swbSp().contains(QString::fromLatin1(link::kNoSwireSlave)));
    EXPECT_EQ(asleep(), "DUT asleep (deep): it answers once woken");
    Trigger("BenchWakeByIo");
    window->WaitForBench();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(window->statusBar()->currentMessage(), "The DUT's wake-up pin was driven");
    EXPECT_TRUE(swbSp().contains(QString::fromLatin1(link::kSwireOk)));
    EXPECT_EQ(asleep(), "");

    // An RX sweep the DUT answers tells as much as a page command.
    window->Button4->click();
    clock.Advance(100);
    // Waking alone doesn't clear the note, as the next check shows. It goes only when a command
    // finds the DUT answering, here a sweep of the single channel 2402.
    Trigger("BenchWakeByIo");
    window->WaitForBench();
    EXPECT_EQ(asleep(), "DUT asleep (deep): it answers once woken");
    window->rxSweepButton->click();
    window->rxSweep->channels->setText("2402");
    window->rxSweep->startButton->click();
    window->WaitForBench();
    EXPECT_EQ(asleep(), "");
}

TEST_F(BenchMenuPage, TheStatusBarNamesTheArmedFaults) {
    OpenWithMenu();
    EXPECT_EQ(menu->Armed(), "");
    Trigger("Bench-dut-silent");
    Trigger("Bench-no-adapter");
    EXPECT_EQ(menu->Armed(), "Bench faults: dut-silent, no-adapter");
    // A second trigger switches that fault off and must leave the other one armed.
    Trigger("Bench-dut-silent");
    EXPECT_EQ(menu->Armed(), "Bench faults: no-adapter");
    Trigger("Bench-no-adapter");
    EXPECT_EQ(menu->Armed(), "");
}

TEST_F(BenchMenuPage, ShowsWhatTheBoardsAreDoing) {
    OpenWithMenu();
    window->BitBtn1->click();
    Trigger("BenchBoardStates");
    window->WaitForBench();
    QCoreApplication::sendPostedEvents(); // the text comes back from the bench thread
    ASSERT_EQ(messages.size(), 1);
    const QStringList lines = messages.front().split('\n');
    // Checked with ASSERT because the lines at index 0 and 3 are read next.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith("DUT: carrier on ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[3].startsWith("PER RX board: idle")) << lines[3].toStdString();
}

TEST_F(BenchMenuPage, TheBoardsSettingIsToldByTheProfilesNames) {
    // Writes its own profile with two powers and two modes. The test picks index 1 of each, so a
    // report that always named the first entry would fail.
    ChipIni chip;
    chip.perPage = true;
    chip.powers = {"7dbm", "0dbm"};
    chip.modes = {"BLE_1M", "BLE_2M"};
    WriteProfile("chip.ini", chip);
    window = &Open();
    menu = BenchMenu::AddTo(*window, *station, [this](const QString &text) { messages << text; });
    ASSERT_NE(menu, nullptr);
    window->Edit2->setText("2426");
    window->BitBtn8->click();
    Choose(*window->ComboBox2, 1);
    window->BitBtn9->click();
    Choose(*window->ComboBox3, 1);
    window->BitBtn10->click();
    // The carrier starts after channel, power and mode are set, so the one report line must carry
    // all three.
    window->BitBtn1->click();
    Trigger("BenchBoardStates");
    window->WaitForBench();
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().startsWith("DUT: carrier on 2426 MHz, 0dbm, BLE_2M"))
        << messages.front().toStdString();
}

TEST_F(BenchMenuPage, SwitchingBackRestoresTheWorkingBench) {
    OpenWithMenu();
    // Each action is triggered twice, on and off again, so no fault should remain when the link
    // check runs.
    for (const char *action : {"Bench-no-adapter", "Bench-dut-silent"}) {
        Trigger(action);
        Trigger(action);
    }
    const QStringList lines = LinesOf([this] { window->Button3->click(); }, *window->Memo1);
    EXPECT_TRUE(lines.contains(QString::fromLatin1(link::kSwireOk)));
}

TEST_F(BenchMenuPage, MenuBarSitsAboveTheClientAreaWhichKeepsItsSize) {
    OpenWithMenu();
    window->show();
    QApplication::processEvents();
    EXPECT_EQ(window->menuBar()->actions().size(), 1);
    EXPECT_EQ(window->menuBar()->actions().front()->text(), "&Bench");
    // The status bar takes its height out of the 704 pixels but the menu bar must not: with a
    // status bar of 20, the central widget would be 684 high.
    EXPECT_EQ(window->centralWidget()->size(), QSize(950, 704 - window->statusBar()->height()));
}

// Stands in for the adapter library on a bench with hardware.
class HardwareLibrary final : public link::AdapterLibrary {
public:
    // Every call just returns 0 and leaves read buffers untouched. That is enough here, because
    // the test looks only at the menu and the form's size.
    link::Handle OpenAdapter(uint32_t) override { return 0; }
    link::Handle OpenUsbTarget(uint32_t) override { return 0; }
    int32_t ReadMemory(link::Handle, uint32_t, uint32_t, uint8_t *) override { return 0; }
    int32_t WriteMemory(link::Handle, uint32_t, uint32_t, const uint8_t *) override { return 0; }
    int32_t EraseFlashSector(link::Handle, uint32_t) override { return 0; }
    int32_t ReadFlash(link::Handle, uint32_t, uint8_t *, uint32_t) override { return 0; }
    int32_t WriteFlash(link::Handle, uint32_t, const uint8_t *, uint32_t) override { return 0; }
    int32_t WriteRegister(link::Handle, uint32_t, const uint8_t *, uint32_t, uint32_t) override {
        return 0;
    }
    int32_t ReadRegister(link::Handle, uint32_t, uint8_t *, uint32_t, uint32_t) override {
        return 0;
    }
    int32_t SwireCommand(link::Handle, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) override {
        return 0;
    }
    int32_t SetSwireMode(uint32_t) override { return 0; }
    int32_t PrepareRead(link::Handle) override { return 0; }
};

TEST_F(BenchMenuPage, AbsentWithAnotherAdapterLibrary) {
    HardwareLibrary hardware;
    // The null third argument leaves the backend without a simulated bench. Borrow doesn't own
    // `hardware`, so it is declared first and outlives both the station and the form.
    kestran::station::Station hardwareStation(
        kestran::station::Backend::Borrow(hardware, clock, nullptr, "Adapter: hardware"));
    TForm1 form(FormOptions{hardwareStation, base.path(),
                            [this](const QString &text) { messages << text; }});
    // Taken before AddTo, so that any room made for a menu would show up as a changed size.
    const QSize size = form.size();
    EXPECT_EQ(BenchMenu::AddTo(form, hardwareStation, [](const QString &) {}), nullptr);
    EXPECT_TRUE(form.menuBar()->actions().isEmpty());
    EXPECT_EQ(form.size(), size);
}

} // namespace
