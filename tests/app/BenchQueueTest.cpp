// The window on its bench thread: clicks made while a command is under way queue and run
// in click order, each with the controls as they were at its click; Stop during a PER cycle;
// Stop from the status bar when a chip change has hidden the PER page; message boxes in turn.

#include "FormFixture.h"
#include "GateClock.h"

#include "app/widgets/RunStatus.h"
#include "log/LogBlocks.h"
#include "sim/CallJournal.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

namespace {

namespace sim = kestran::sim;
namespace station = kestran::station;
using Texts = std::vector<std::string>;

const QString kBanner = QString::fromLatin1(kestran::log::kBanner);
const ChipIni kFirstChip{.pins = {"PA0"}, .perPage = true};
const ChipIni kVariantTwoChip{.pins = {"PA0"}, .swireLaddr = 2};

// A window on a simulated bench of its own whose commands wait on a clock the test can
// hold. Nothing waits for the bench unless the test says so.
struct HeldWindow {
    explicit HeldWindow(const QString &base)
        : form(FormOptions{station, base, [this](const QString &text) { OnMessage(text); }}) {
        form.WaitForBench();
    }
    void OnMessage(const QString &text) {
        shown << text;
        memoLinesAtMessage.push_back(form.Memo1->LineCount());
        if (whileMessageShown)
            whileMessageShown();
    }
    QStringList Memo(const LogView &memo) const { return MemoLines(memo); }
    // The DUT writes as "address:bytes" in hex.
    Texts Writes() const {
        Texts writes;
        for (const sim::Call &call : bench.Journal().Of(sim::Op::WriteMemory)) {
            QString bytes;
            for (const uint8_t byte : call.data)
                bytes += QString::asprintf("%02X", byte);
            writes.push_back((QString::asprintf("%x:", call.address) + bytes).toStdString());
        }
        return writes;
    }
    // What the status bar says once the event loop has passed.
    QString Status() {
        QCoreApplication::processEvents();
        return form.runStatus->Text();
    }

    kestran::platform::ManualClock clock;
    sim::SimulatedBench bench{clock};
    GateClock gate{clock};
    station::Station station{station::Backend::Borrow(bench, gate, &bench)};
    QStringList shown;
    std::vector<qsizetype> memoLinesAtMessage;
    std::function<void()> whileMessageShown;
    TForm1 form;
};

class BenchQueue : public FormFixture {
protected:
    void SetUp() override {
        WriteProfile("a.ini", kFirstChip);
        WriteProfile("b.ini", kVariantTwoChip);
    }
};

// SWB SP, Set_Channel, a chip change, Carrier and Tx Download; `settle` after each.
void ClickThrough(TForm1 &f, const std::function<void()> &settle) {
    f.Button3->click();
    settle();
    f.Edit2->setText("2480");
    f.BitBtn8->click();
    settle();
    f.Edit2->setText("2426"); // after its click: the Set_Channel queued keeps 2480
    Choose(*f.ComboBox7, 1);
    settle();
    f.BitBtn1->click();
    settle();
    f.Button7->click();
    settle();
}

TEST_F(BenchQueue, ClicksDuringACommandRunAfterItInClickOrderAsOneByOne) {
    HeldWindow oneByOne(base.path());
    ClickThrough(oneByOne.form, [&] { oneByOne.form.WaitForBench(); });

    HeldWindow queued(base.path());
    TForm1 &f = queued.form;
    queued.gate.HoldNextSleepOf(10); // SWB SP's link check
    ClickThrough(f, [] {});
    queued.gate.WaitUntilHeld();

    // The window goes on: SWB SP's first lines are in, the other clicks wait their turn.
    EXPECT_EQ(queued.Status(), "Running: SWB SP | 3 waiting: Set_Channel, Carrier, Tx Download");
    EXPECT_EQ(queued.Memo(*f.Memo1), oneByOne.Memo(*oneByOne.form.Memo1).mid(0, 6));
    EXPECT_TRUE(queued.Memo(*f.Memo3).isEmpty());
    for (const QPushButton *button : {f.Button3, f.BitBtn8, f.BitBtn1, f.Button7})
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();

    queued.gate.Release();
    f.WaitForBench();
    EXPECT_EQ(queued.Memo(*f.Memo1), oneByOne.Memo(*oneByOne.form.Memo1));
    EXPECT_EQ(queued.Memo(*f.Memo3), oneByOne.Memo(*oneByOne.form.Memo3));
    EXPECT_EQ(queued.Writes(), oneByOne.Writes());
    EXPECT_TRUE(queued.Memo(*f.Memo1).contains("@ Set Channel:2480"));
    // Set_Channel reached the first chip's block, Carrier the second's.
    const Texts writes = queued.Writes();
    EXPECT_NE(std::find(writes.begin(), writes.end(), "8009:50"), writes.end());
    EXPECT_NE(std::find(writes.begin(), writes.end(), "c0000007:01"), writes.end());
    EXPECT_EQ(queued.Status(), "");
}

TEST_F(BenchQueue, StopEndsTheCommandUnderWayAndDropsEveryClickQueued) {
    HeldWindow w(base.path());
    TForm1 &f = w.form;
    w.gate.HoldNextSleepOf(10); // the first Carrier's link check
    for (int i = 0; i < 5; ++i)
        f.BitBtn1->click();
    f.Button7->click(); // Tx Download, on the PER page
    w.gate.WaitUntilHeld();
    EXPECT_EQ(w.Status(), "Running: Carrier | 5 waiting: Carrier, Carrier, Carrier, Carrier, ...");
    EXPECT_FALSE(f.runStatus->StopButton().isHidden());

    QShortcut *escape = f.findChild<QShortcut *>("StopAllShortcut");
    ASSERT_NE(escape, nullptr);
    EXPECT_EQ(escape->key(), QKeySequence(Qt::Key_Escape));
    emit escape->activated();
    // What was dropped leaves the status bar at once; the command under way ends at its next wait.
    EXPECT_EQ(w.Status(), "Running: Carrier");
    w.gate.Release();
    f.WaitForBench();

    const QStringList memo1 = w.Memo(*f.Memo1);
    EXPECT_EQ(memo1.count("@ Stopped: Carrier"), 1);
    EXPECT_EQ(memo1.count("@ Not run, stopped: Carrier"), 4);
    EXPECT_EQ(w.Memo(*f.Memo3), (QStringList{kBanner, "@ Not run, stopped: Tx Download", kBanner}));
    const Texts writes = w.Writes();
    EXPECT_EQ(std::find(writes.begin(), writes.end(), "8006:01"), writes.end()) << "started";
    EXPECT_TRUE(w.bench.Journal().Of(sim::Op::EraseFlashSector).empty());
    EXPECT_EQ(w.Status(), "");
    EXPECT_TRUE(f.runStatus->StopButton().isHidden());

    // Later clicks run as ever.
    f.BitBtn1->click();
    f.WaitForBench();
    const Texts after = w.Writes();
    EXPECT_NE(std::find(after.begin(), after.end(), "8006:01"), after.end());
    EXPECT_EQ(w.Memo(*f.Memo1).count("@ Stopped: Carrier"), 1);
}

TEST_F(BenchQueue, StopDuringACycleLetsTheStepEndAndNoOtherBegin) {
    HeldWindow w(base.path());
    TForm1 &f = w.form;
    f.Button9->click();
    f.WaitForBench();
    ASSERT_TRUE(f.Timer1->isActive());
    w.bench.Journal().Clear();
    const qsizetype logged = w.Memo(*f.Memo3).size();

    w.gate.HoldNextSleepOf(300); // the cycle start's wait
    f.Timer1Timer();
    w.gate.WaitUntilHeld();
    f.Timer2Timer(); // a meter tick behind it, as the timer would have queued it
    EXPECT_EQ(w.Status(), "PER run: cycle 1");
    EXPECT_TRUE(f.Button9->isChecked());

    f.Button10->click();
    EXPECT_FALSE(f.Timer1->isActive());
    EXPECT_FALSE(f.Timer2->isActive());
    EXPECT_EQ(w.Status(), "");
    EXPECT_FALSE(f.Button9->isChecked());

    w.gate.Release();
    f.WaitForBench();
    // The cycle start ended as it would, its meter did not start, the tick did not run.
    EXPECT_EQ(w.Writes(),
              (Texts{"8007:04", "8007:03", "8006:01", "8005:01", "8007:04", "8006:01"}));
    EXPECT_EQ(w.bench.Journal().Count(sim::Op::ReadMemory), 0u);
    EXPECT_FALSE(f.Timer1->isActive());
    EXPECT_FALSE(f.Timer2->isActive());
    EXPECT_EQ(w.Memo(*f.Memo3).size(), logged);
    EXPECT_EQ(w.Status(), "");
}

// A timer that fires again and again while the window cannot serve it is served once.
TEST_F(BenchQueue, MeterTicksThatComeWhileTheBenchIsBusyReadTheCountOnce) {
    HeldWindow w(base.path());
    TForm1 &f = w.form;
    f.Button9->click();
    f.Timer1Timer();
    f.WaitForBench();
    ASSERT_TRUE(f.Timer2->isActive());
    const qsizetype logged = w.Memo(*f.Memo3).size();
    w.clock.Advance(500); // packets have come: the count is still rising

    w.gate.HoldNextSleepOf(10);
    f.Button3->click(); // SWB SP, held in its link check
    w.gate.WaitUntilHeld();
    for (int tick = 0; tick < 3; ++tick)
        f.Timer2Timer();
    w.gate.Release();
    f.WaitForBench();

    const QStringList added = w.Memo(*f.Memo3).mid(logged);
    ASSERT_EQ(added.size(), 1);
    EXPECT_TRUE(added[0].startsWith("@ the number of received packets:"));
    EXPECT_TRUE(f.Timer2->isActive());
}

TEST_F(BenchQueue, StatusBarStopsARunWhosePageAChipChangeHid) {
    TForm1 &f = Open();
    f.Button9->click();
    f.Timer1Timer();
    f.WaitForBench();
    ASSERT_TRUE(f.Timer2->isActive());

    Choose(*f.ComboBox7, 1); // no PER page
    EXPECT_FALSE(f.PageControl1->isTabVisible(f.PageControl1->indexOf(f.PER)));
    EXPECT_TRUE(f.Timer2->isActive()); // the run goes on
    QCoreApplication::processEvents();
    EXPECT_EQ(f.runStatus->Text(), "PER run: cycle 1");
    QPushButton &stop = f.runStatus->StopButton();
    ASSERT_FALSE(stop.isHidden());

    stop.click();
    EXPECT_FALSE(f.Timer1->isActive());
    EXPECT_FALSE(f.Timer2->isActive());
    QCoreApplication::processEvents();
    EXPECT_EQ(f.runStatus->Text(), "");
    EXPECT_TRUE(stop.isHidden());
}

TEST_F(BenchQueue, PerAndStopShowWhetherARunIsOn) {
    TForm1 &f = Open();
    const auto shows = [&](bool on) {
        QCoreApplication::processEvents();
        EXPECT_EQ(f.Button9->isChecked(), on);
        EXPECT_EQ(f.Button10->icon().isNull(), !on);
        EXPECT_EQ(f.PerRunActive(), on);
    };
    shows(false);
    f.Button9->click();
    shows(true);
    EXPECT_EQ(f.runStatus->Text(), "PER run: starting");
    f.Button10->click();
    shows(false);

    // A start that finds no board starts no run.
    bench.SetUsbTargetAttached(kestran::link::kPerTxIndex, false);
    f.Button9->click();
    shows(false);
    EXPECT_EQ(MemoLines(*f.Memo3).mid(MemoLines(*f.Memo3).size() - 3),
              (QStringList{kBanner, "@ No Tx USB Device  ", kBanner}));
}

// Set_Channel "x1" (held in its link check), SWB SP, Set_Channel "x2".
void ClickTwoBadChannels(HeldWindow &w) {
    w.gate.HoldNextSleepOf(10);
    w.form.Edit2->setText("x1");
    w.form.BitBtn8->click();
    w.gate.WaitUntilHeld();
    w.form.Button3->click();
    w.form.Edit2->setText("x2");
    w.form.BitBtn8->click();
}

TEST_F(BenchQueue, ConversionErrorsShowTheirMessagesInTurn) {
    HeldWindow w(base.path());
    ClickTwoBadChannels(w);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.shown.isEmpty());

    w.gate.Release();
    w.form.WaitForBench();
    EXPECT_EQ(w.shown, (QStringList{"'x1' is not a valid integer value",
                                    "'x2' is not a valid integer value"}));
    // Each came after its own click's lines and before the next click's: the title block
    // and the link line of a Set_Channel, the eight lines of SWB SP.
    EXPECT_EQ(w.memoLinesAtMessage, (std::vector<qsizetype>{4, 16}));
    EXPECT_EQ(w.Memo(*w.form.Memo1).size(), 16);
}

// A modal box runs the event loop while it is open: what comes in meanwhile goes on, but a
// second box waits for the first to close.
TEST_F(BenchQueue, AMessageWaitsForTheBoxBeforeItToClose) {
    HeldWindow w(base.path());
    int open = 0;
    int mostOpen = 0;
    qsizetype linesWhileFirstOpen = 0;
    w.whileMessageShown = [&] {
        mostOpen = std::max(mostOpen, ++open);
        if (w.shown.size() == 1) {
            w.form.WaitForBench();
            QCoreApplication::processEvents();
            linesWhileFirstOpen = w.form.Memo1->LineCount();
        }
        --open;
    };
    ClickTwoBadChannels(w);
    w.gate.Release();
    w.form.WaitForBench();

    EXPECT_EQ(w.shown.size(), 2);
    EXPECT_EQ(mostOpen, 1);
    EXPECT_EQ(linesWhileFirstOpen, 16);
}

} // namespace
