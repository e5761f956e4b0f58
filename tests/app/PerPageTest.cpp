/*
 * Drives the form's PER page against the simulated bench and checks what it logs in Memo3, which
 * of its two timers runs, and what the chart and summary show. Button9 starts Timer1, whose tick
 * hands over to Timer2; Timer2 logs counts until one repeats, then the PER figure is printed and
 * Timer1 takes its turn again. Button10 stops both. Apart from the first test, ticks are made by
 * calling the handlers directly, with WaitForBench before the result is read.
 */
#include "FormFixture.h"

#include "app/charts/PerChart.h"
#include "app/charts/PerSummaryPanel.h"
#include "log/LogBlocks.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

namespace sim = kestran::sim;

const QString kBanner = QString::fromLatin1(kestran::log::kBanner);
const QString kCountLabel = QStringLiteral("@ the number of received packets:");

QStringList Block(const QString &text) {
    return {kBanner, text, kBanner};
}

class PerPage : public FormFixture {
protected:
    void SetUp() override {
        // Tests pick powers and modes by their position in these lists: index 1 is 5dbm and index
        // 2 is Zigbee_250K, so reordering the entries changes what the setting tests select.
        ChipIni chip;
        chip.perPage = true;
        chip.powers = {"7dbm", "5dbm", "0dbm"};
        chip.modes = {"BLE_2M", "BLE_1M", "Zigbee_250K", "Private_500K"};
        WriteProfile("per.ini", chip);
        window = &Open();
    }
    QStringList Memo3() const { return MemoLines(*window->Memo3); }
    bool Timer1On() const { return window->Timer1->isActive(); }
    bool Timer2On() const { return window->Timer2->isActive(); }

    TForm1 *window = nullptr;
};

// The counts of the count lines and the settled blocks of a PER run's log.
struct Meter {
    std::vector<std::vector<int>> risingCounts; // per cycle, the single count lines
    std::vector<int> settledCounts;             // the count of each four-line block
    QStringList perTexts;                       // the "@ PER:" lines
};

// Sorts the count lines by what follows them: a count directly followed by a "@ PER:" line is the
// settled one and closes its cycle, others go to the cycle still open. Counts 480, 950, 950 and
// then "@ PER:0.05" give risingCounts {{480, 950}, {}} and settledCounts {950}.
Meter ReadMeter(const QStringList &lines) {
    // Starts with one empty cycle, as back() below needs an element. The list thus stays one
    // longer than settledCounts, its last entry being the unfinished cycle.
    Meter meter{{{}}, {}, {}};
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines[i].startsWith(kCountLabel))
            continue;
        const int count = lines[i].mid(kCountLabel.size()).toInt();
        if (i + 1 < lines.size() && lines[i + 1].startsWith("@ PER:")) {
            meter.settledCounts.push_back(count);
            meter.perTexts << lines[i + 1];
            meter.risingCounts.emplace_back();
        } else {
            meter.risingCounts.back().push_back(count);
        }
    }
    return meter;
}

TEST_F(PerPage, RunWithTheTimersShowsRisingCountsAndPerUntilStop) {
    ASSERT_EQ(window->Timer1->interval(), 1000);
    ASSERT_EQ(window->Timer2->interval(), 500);
    EXPECT_FALSE(Timer1On());
    EXPECT_FALSE(Timer2On());
    bench.SetPerLossRate(0.05);

    // The timers fire at once; the manual clock moves on as if the next timer had waited
    // its design interval.
    window->Timer1->setInterval(1);
    window->Timer2->setInterval(1);
    // Qt calls a signal's slots in the order they were connected, so this runs after any handler
    // the form connected on opening and sees which timer is on once the tick is done.
    auto advanceToNextTick = [this] { clock.Advance(Timer1On() ? 1000 : 500); };
    QObject::connect(window->Timer1, &QTimer::timeout, advanceToNextTick);
    QObject::connect(window->Timer2, &QTimer::timeout, advanceToNextTick);

    window->Button9->click();
    EXPECT_TRUE(Timer1On());
    QElapsedTimer guard;
    guard.start();
    // The limit of 20 real seconds keeps a meter that does not settle from hanging the test; the
    // size check after Stop then reports it.
    while (ReadMeter(Memo3()).settledCounts.size() < 3 && guard.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    window->Button10->click();
    EXPECT_FALSE(Timer1On());
    EXPECT_FALSE(Timer2On());

    const Meter meter = ReadMeter(Memo3());
    ASSERT_GE(meter.settledCounts.size(), 3u);
    for (size_t cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        const std::vector<int> &counts = meter.risingCounts[cycle];
        ASSERT_GE(counts.size(), 2u);
        // Single counts must strictly grow, because a repeated count is what settles the cycle;
        // the settled block shows the same number as the last single line.
        for (size_t i = 1; i < counts.size(); ++i)
            EXPECT_GT(counts[i], counts[i - 1]);
        EXPECT_EQ(meter.settledCounts[cycle], counts.back());
        // At 5% loss about 950 of a cycle's 1000 packets arrive; the bounds leave room around that
        // and still prove that some were lost.
        EXPECT_GT(meter.settledCounts[cycle], 900);
        EXPECT_LT(meter.settledCounts[cycle], 1000);
        EXPECT_TRUE(meter.perTexts[static_cast<qsizetype>(cycle)].startsWith("@ PER:0"));
    }

    // Nothing more after "Stop".
    const qsizetype logged = Memo3().size();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(Memo3().size(), logged);
}

TEST_F(PerPage, StopBetweenCycleStartAndFirstTickPrintsNoCount) {
    window->Button9->click();
    ASSERT_TRUE(Timer1On());
    // This tick ends the wait at the start of the cycle and hands over to Timer2. Stop comes
    // before Timer2 has ticked, so the start block must still be the end of the log.
    window->Timer1Timer();
    window->WaitForBench();
    EXPECT_FALSE(Timer1On());
    EXPECT_TRUE(Timer2On());
    window->Button10->click();
    EXPECT_FALSE(Timer1On());
    EXPECT_FALSE(Timer2On());
    EXPECT_EQ(Memo3().last(), kBanner);
    EXPECT_EQ(Memo3()[Memo3().size() - 2], "@ Start PER Test ");
}

TEST_F(PerPage, FailedStartLeavesTheRunningTimersAndTheSettingsSayWhichBoardIsMissing) {
    window->Button9->click();
    window->Timer1Timer();
    window->WaitForBench();
    // The first run is already in its Timer2 phase, so a start that fails must leave Timer2 on and
    // not bring back Timer1.
    bench.SetUsbTargetAttached(kestran::link::kPerRxIndex, false);
    window->Button9->click();
    EXPECT_FALSE(Timer1On());
    EXPECT_TRUE(Timer2On());
    EXPECT_EQ(Memo3().mid(Memo3().size() - 3), Block("@ No Rx USB Device  "));

    // Cleared so that the count covers the channel click alone: with the RX board missing, nothing
    // may be written to the TX board either, or the two would be on different channels.
    bench.Journal().Clear();
    window->Button11->click();
    EXPECT_EQ(Memo3().mid(Memo3().size() - 3), Block("@ No Rx USB Device  "));
    EXPECT_EQ(bench.Journal().Count(sim::Op::WriteMemory), 0u);
}

// With the RX board gone at a restart, the meter names it at each tick, the chart gets no
// point, and the cycles go on.
TEST_F(PerPage, MeterNamesTheMissingBoardInsteadOfFigures) {
    window->Button9->click();
    window->Timer1Timer();
    window->WaitForBench();
    bench.SetUsbTargetAttached(kestran::link::kPerRxIndex, false);
    window->Button9->click();
    for (int cycle = 0; cycle < 2; ++cycle) {
        SCOPED_TRACE(cycle);
        clock.Advance(500);
        window->Timer2Timer();
        window->WaitForBench();
        EXPECT_EQ(Memo3().mid(Memo3().size() - 3), Block("@ No Rx USB Device  "));
        // With no count to wait for, a single Timer2 tick ends the cycle.
        EXPECT_TRUE(Timer1On());
        EXPECT_FALSE(Timer2On());
        clock.Advance(1000);
        window->Timer1Timer();
        window->WaitForBench();
    }
    QApplication::processEvents();
    EXPECT_EQ(window->perChart->PerPoints().count(), 0);
    EXPECT_FALSE(Memo3().join('\n').contains("@ PER:"));
}

// A board that keeps reading the same count: after Stop and PER the first tick of the new
// run is a measurement, not a settled figure against the last run's count.
TEST_F(PerPage, FirstTickAfterStopAndPerIsMeasuredNotSettled) {
    bench.SetPerLossRate(1.0); // the count stays 0
    window->Button9->click();
    clock.Advance(1000);
    window->Timer1Timer();
    window->WaitForBench();
    for (int tick = 0; tick < 2; ++tick) {
        clock.Advance(500);
        window->Timer2Timer();
        window->WaitForBench();
    }
    ASSERT_TRUE(Timer1On()); // settled on its second tick
    window->Button10->click();

    window->Button9->click();
    clock.Advance(1000);
    window->Timer1Timer();
    window->WaitForBench();
    clock.Advance(500);
    window->Timer2Timer();
    window->WaitForBench();
    EXPECT_TRUE(Timer2On());
    // The last line is a bare count, not the banner that closes a settled block. Had the 0 of the
    // stopped run been kept, this first 0 would have matched it and settled at once.
    EXPECT_EQ(Memo3().last(), kCountLabel + "0");
}

TEST_F(PerPage, SettingsReachTheBoardsOfTheLastStart) {
    window->Button9->click();
    bench.Journal().Clear();
    window->Edit4->setText("2480");
    window->Button11->click();
    Choose(*window->ComboBox9, 1);
    window->Button12->click();
    Choose(*window->ComboBox10, 2);
    window->Button13->click();

    // 0x50 is 80, the distance of 2480 from 2400 MHz; the power and mode bytes are the chosen list
    // indexes, 1 and 2. Power is checked on the transmitting board alone, channel and mode on
    // both.
    EXPECT_EQ(bench.Peek(sim::Target::PerTx, 0x8009), 0x50);
    EXPECT_EQ(bench.Peek(sim::Target::PerRx, 0x8009), 0x50);
    EXPECT_EQ(bench.Peek(sim::Target::PerTx, 0x8008), 0x01);
    EXPECT_EQ(bench.Peek(sim::Target::PerTx, 0x800a), 0x02);
    EXPECT_EQ(bench.Peek(sim::Target::PerRx, 0x800a), 0x02);
    QStringList expected = Block("@ Set Channel:2480");
    expected << Block("@ Set Tx Power:5dbm") << Block("@ Set RF Mode:Zigbee_250K");
    EXPECT_EQ(Memo3().mid(Memo3().size() - 9), expected);
}

TEST_F(PerPage, SummaryAndChartNameTheSettingTheBoardsWereGiven) {
    const auto shown = [this] {
        QCoreApplication::processEvents();
        EXPECT_EQ(window->perChart->Boards(), window->perSummary->Boards());
        return window->perSummary->Boards();
    };
    EXPECT_EQ(shown(), "Boards: not set by Kestran");
    window->Button9->click();
    window->Edit4->setText("2480");
    window->Button11->click();
    EXPECT_EQ(shown(), "Boards: 2480 MHz, power not set, mode not set");
    Choose(*window->ComboBox10, 2);
    window->Button13->click();
    Choose(*window->ComboBox9, 1);
    window->Button12->click();
    EXPECT_EQ(shown(), "Boards: 2480 MHz, 5dbm, Zigbee_250K");
    // A setting that did not reach the boards changes nothing.
    bench.SetUsbTargetAttached(kestran::link::kPerRxIndex, false);
    window->Button9->click();
    window->Edit4->setText("2402");
    window->Button11->click();
    EXPECT_EQ(shown(), "Boards: 2480 MHz, 5dbm, Zigbee_250K");
}

TEST_F(PerPage, ChannelThatIsNoNumberEndsTheClickWithTheMessage) {
    window->Edit4->setText("24 02");
    window->Button11->click();
    // The inner space must not be dropped to read 2402, and the click ends before it logs a block.
    EXPECT_EQ(messages, QStringList{"'24 02' is not a valid integer value"});
    EXPECT_TRUE(Memo3().isEmpty());
}

TEST_F(PerPage, DownloadButtonsBurnTheIds) {
    window->Button8->click();
    EXPECT_EQ(bench.FlashByte(sim::Target::IdBoard, 0x1F7000), 0x01);
    EXPECT_EQ(Memo3().mid(Memo3().size() - 3), Block("@ Burning RX ID OK "));
    window->Button7->click();
    // Both burns write the same address, so this one must replace the 0x01 left by the RX burn.
    EXPECT_EQ(bench.FlashByte(sim::Target::IdBoard, 0x1F7000), 0x00);
    EXPECT_EQ(Memo3().mid(Memo3().size() - 3), Block("@ Burning TX ID OK "));
}

} // namespace
