/*
 * Runs PER sweeps from the sweep window on the simulated bench and compares the log, the chart,
 * the saved files and the PER page with one another. Sweep fills in the window and starts it,
 * after noting the log's length so that Counts reads the new lines alone. Tests that act in the
 * middle of a sweep turn waitForBench off, arm the gate clock, start, wait until a sleep is held,
 * act, release the gate and then call WaitForBench. Keep that order: the gate must be armed before
 * the sleep begins, and the action must come before the release.
 */
#include "FormFixture.h"
#include "GateClock.h"

#include "app/charts/ChartSaving.h"
#include "app/charts/PerChart.h"
#include "app/charts/PerSummaryPanel.h"
#include "app/charts/PerSweepChart.h"
#include "app/charts/RxSweepChart.h"
#include "app/sweeps/PerSweepWindow.h"
#include "app/sweeps/RxSweepWindow.h"
#include "app/widgets/RunStatus.h"
#include "campaign/Arguments.h"
#include "campaign/CsvTables.h"
#include "campaign/Pacer.h"
#include "per/PerRun.h"
#include "platform/Version.h"
#include "protocol/CommandBlock.h"

#include <qcustomplot.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

#include <optional>
#include <thread>

namespace {

namespace campaign = kestran::campaign;

class PerSweep : public FormFixture {
protected:
    void SetUp() override {
        ChipIni chip;
        chip.perPage = true;
        chip.powers = {"7dbm", "0dbm"};
        chip.modes = {"BLE_1M", "BLE_2M"};
        WriteProfile("per.ini", chip);
        // Set before Open, so that the window is built with the gate clock in place and the tests
        // can hold the sleeps of its bench work.
        commandClock = &gate;
        window = &Open();
        sweep = window->perSweep;
    }
    void Sweep(const QString &channels, int cycles, const QString &powers = {},
               const QString &modes = {}) {
        window->perSweepButton->click();
        sweep->channels->setText(channels);
        sweep->cyclesPerPoint->setValue(cycles);
        sweep->powers->setText(powers);
        sweep->modes->setText(modes);
        // Taken just before the start, so that lines of earlier sweeps in the same test stay out
        // of Counts.
        logged = MemoLines(*window->Memo3).size();
        sweep->startButton->click();
    }
    std::vector<int> Counts() const { return SettledCounts(MemoLines(*window->Memo3).mid(logged)); }
    QString Save(const QString &action, const QString &fileName) {
        const QString path = base.filePath(fileName);
        // The answer must be in place before the action is triggered, as the save asks for its
        // path then.
        saveAnswers = {path};
        QAction *save = FindAction(*sweep->chart, action);
        if (save == nullptr) {
            // ASSERT macros return without a value and so cannot be used in a function that
            // returns a QString; the failure is recorded and an empty path handed back.
            ADD_FAILURE() << "no " << action.toStdString();
            return {};
        }
        save->trigger();
        return path;
    }

    GateClock gate{clock};
    TForm1 *window = nullptr;
    PerSweepWindow *sweep = nullptr;
    qsizetype logged = 0;
};

// Returns a copy of the first line with that name, which stays valid after the list from Lines()
// is gone, or nullopt when no line has it.
std::optional<PerSweepChart::Line> LineNamed(const PerSweepChart &chart, const QString &name) {
    for (const PerSweepChart::Line &line : chart.Lines())
        if (line.name == name)
            return line;
    return std::nullopt;
}

// The sweep windows open over the main window and whole on its screen, never at the screen's
// top left over the Bench menu; their empty charts span the window, not a few pixels of it.
TEST_F(PerSweep, TheSweepWindowsOpenOverTheWindowWithChartsAcrossThem) {
    const QRect screen = window->screen()->availableGeometry();
    window->move(screen.topLeft() + QPoint(40, 30));
    window->show();
    const struct Case {
        QPushButton *opens;
        QWidget *sweep;
        QCustomPlot *chart;
    } cases[] = {{window->perSweepButton, window->perSweep, window->perSweep->chart},
                 {window->rxSweepButton, window->rxSweep, window->rxSweep->chart}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sweep->windowTitle().toStdString());
        c.opens->click();
        ASSERT_TRUE(c.sweep->isVisible());
        EXPECT_TRUE(screen.contains(c.sweep->frameGeometry())) << c.sweep->frameGeometry().x();
        // Over the middle of the window, as far as the screen lets it be.
        QRect over = c.sweep->frameGeometry();
        over.moveCenter(window->frameGeometry().center());
        over.moveLeft(std::clamp(over.left(), screen.left(), screen.right() - over.width()));
        over.moveTop(std::clamp(over.top(), screen.top(), screen.bottom() - over.height()));
        // QRect::right() is left + width - 1, so on a screen from 0 to 1919 a frame 800 wide is
        // clamped to 1119 although 1120 would fit. One pixel off on both axes makes a Manhattan
        // length of 2, hence the tolerance.
        EXPECT_LE((c.sweep->frameGeometry().topLeft() - over.topLeft()).manhattanLength(), 2);
        EXPECT_GT(c.chart->axisRect()->rect().width(), c.chart->width() / 2);
        // Moved by the operator, it opens again where it was left.
        c.sweep->move(c.sweep->pos() + QPoint(25, 15));
        // Read back instead of computed, so the check holds even where the window system adjusts
        // the requested position.
        const QPoint left = c.sweep->pos();
        c.sweep->close();
        c.opens->click();
        EXPECT_EQ(c.sweep->pos(), left);
    }
}

TEST_F(PerSweep, EachPointsFiguresComeFromItsLoggedCyclesAndAreChartedAndSaved) {
    bench.SetPerLossRate(0.05);
    Sweep("2402,2440", 2, "7dbm,0dbm");
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_FALSE(sweep->Running());
    EXPECT_EQ(sweep->status->text(), "Done: 4 points");

    // Two channels by two powers, with the modes left out, make four points. Their order here is
    // the order expected of the log and of the CSV rows, which lets one index serve all three.
    const auto settings = campaign::SweepPoints({2402, 2440}, {{0, "7dbm"}, {1, "0dbm"}}, {});
    const std::vector<int> counts = Counts();
    ASSERT_EQ(counts.size(), 2 * settings.size());

    const QString csv = Save(kSaveCsvText, "sweep.csv");
    const QList<QByteArray> lines = ReadFile(csv).trimmed().split('\n');
    ASSERT_EQ(lines.size(), 1 + static_cast<qsizetype>(settings.size()));
    EXPECT_EQ(lines[0].toStdString(), campaign::kPerPointHeader);
    for (size_t i = 0; i < settings.size(); ++i) {
        SCOPED_TRACE(i);
        const QList<QByteArray> row = lines[static_cast<qsizetype>(i) + 1].split(',');
        ASSERT_EQ(row.size(), 17);
        EXPECT_EQ(row[15], "simulated bench");
        EXPECT_EQ(row[16].toStdString(), kestran::platform::Version());
        // With two cycles a point, point i owns counts 2i and 2i + 1. Counts of 950 and 948 give
        // 1898 received of 2000 sent, and a PER of 102 / 2000 = 0.051.
        const int received = counts[2 * i] + counts[2 * i + 1];
        EXPECT_EQ(row[2], "per.ini");
        EXPECT_EQ(row[3].toInt(), *settings[i].channelMhz);
        EXPECT_EQ(row[4].toStdString(), settings[i].power->name);
        EXPECT_EQ(row[5], "");
        EXPECT_EQ(row[6], "2");
        EXPECT_EQ(row[7], "2000");
        EXPECT_EQ(row[8].toInt(), received);
        const double per = (2000.0 - received) / 2000.0;
        // EXPECT_DOUBLE_EQ allows a difference of just a few units in the last place, so the CSV
        // must write the PER without rounding it for display.
        EXPECT_DOUBLE_EQ(row[9].toDouble(), per);

        const auto line = LineNamed(*sweep->chart, QString::fromStdString(settings[i].power->name));
        ASSERT_TRUE(line.has_value());
        EXPECT_TRUE(line->points.contains(QPointF(*settings[i].channelMhz, per)));
    }
    // One line for each power, holding that power's points at both channels.
    EXPECT_EQ(sweep->chart->Lines().size(), 2);

    const QImage image(Save(kSavePngText, "sweep.png"));
    EXPECT_EQ(image.width(), 2 * sweep->chart->width());
    // The image has twice the chart's width but more than twice its height, so it holds something
    // besides the chart as shown.
    EXPECT_GT(image.height(), 2 * sweep->chart->height());
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(PerSweep, ALineForEachPowerAndModeNamedAsTheListsShowThem) {
    bench.SetPerLossRate(0);
    Sweep("2440", 1, "0dbm", "BLE_2M,BLE_1M");
    EXPECT_EQ(sweep->status->text(), "Done: 2 points");
    QStringList names;
    for (const PerSweepChart::Line &line : sweep->chart->Lines())
        names << line.name;
    // The modes were typed with BLE_2M first; the lines follow the order of the chip's own list
    // instead.
    EXPECT_EQ(names, QStringList({"0dbm BLE_1M", "0dbm BLE_2M"}));
}

TEST_F(PerSweep, WhatDoesNotReadIsToldAndNothingRuns) {
    const struct Case {
        QString channels;
        QString powers;
        QString modes;
        // Running the same reader as the window gives the expected message from its exception, so
        // the wording is not repeated here. The cases are a channel below the range, a range that
        // runs backwards, a power the chip does not list and an empty name between commas.
        std::function<void()> read; // throws what the operator is told
    } cases[] = {
        {"2399", {}, {}, [] { campaign::ParseChannels("2399"); }},
        {"2402:2400", {}, {}, [] { campaign::ParseChannels("2402:2400"); }},
        {"2402",
         "9dbm",
         {},
         [] {
             kestran::station::RequireItem({"7dbm", "0dbm"}, "9dbm", "power");
         }},
        {"2402", {}, "BLE_1M,,BLE_2M", [] { campaign::SplitNames("BLE_1M,,BLE_2M"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.channels.toStdString() + " " + c.powers.toStdString() + " " +
                     c.modes.toStdString());
        QString expected;
        try {
            c.read();
            // Reached when the reader accepts the text; expected then stays empty.
            ADD_FAILURE() << "reads";
        } catch (const std::runtime_error &error) {
            expected = QString::fromStdString(error.what());
        }
        messages.clear();
        Sweep(c.channels, 1, c.powers, c.modes);
        EXPECT_EQ(messages, QStringList{expected});
        EXPECT_TRUE(Counts().empty());
        EXPECT_FALSE(sweep->Running());
        EXPECT_TRUE(sweep->startButton->isEnabled());
    }
}

TEST_F(PerSweep, StopFromTheSweepOrThePageEndsItAtItsNextWait) {
    bench.SetPerLossRate(0);
    // The second pass starts a new sweep in the same window, which also shows that a stopped sweep
    // leaves it ready to run again.
    for (QPushButton *stop : {sweep->stopButton, window->Button10}) {
        SCOPED_TRACE(stop->text().toStdString());
        waitForBench = false;
        gate.HoldNextSleepOf(campaign::TimerPacer::kSliceMs);
        // 2402:2410 includes both ends, so it makes 2410 - 2402 + 1 = 9 points.
        Sweep("2402:2410", 2);
        gate.WaitUntilHeld();
        // The window goes on answering while the bench waits.
        EXPECT_TRUE(sweep->Running());
        EXPECT_TRUE(sweep->stopButton->isEnabled());
        EXPECT_FALSE(sweep->startButton->isEnabled());
        // Pressed while the sleep is still held, so the request is already there when the sweep
        // wakes; after the release it could have gone on to further waits.
        stop->click();
        gate.Release();
        window->WaitForBench();
        waitForBench = true;
        EXPECT_FALSE(sweep->Running());
        EXPECT_EQ(sweep->status->text(), "Ended after 1 of 9 points: interrupted");
        EXPECT_TRUE(sweep->startButton->isEnabled());
    }
}

TEST_F(PerSweep, ThePerPageFollowsTheSweepAndLogsItsTable) {
    bench.SetPerLossRate(0.05);
    EXPECT_EQ(window->perSummary->Boards(), "Boards: not set by Kestran");
    EXPECT_EQ(window->perChart->Boards(), "Boards: not set by Kestran");
    Sweep("2402,2480", 3, "7dbm,0dbm", "BLE_2M");
    QCoreApplication::processEvents();

    // The boards are on the sweep's last point, and the page says so.
    EXPECT_EQ(window->perSummary->Boards(), "Boards: 2480 MHz, 0dbm, BLE_2M");
    EXPECT_EQ(window->perChart->Boards(), "Boards: 2480 MHz, 0dbm, BLE_2M");
    // Its figures are the last point's three cycles.
    const std::vector<int> counts = Counts();
    // Four points of three cycles make 12 counts, so the last point owns indexes 9 to 11. The
    // chart numbers its cycles from 1 again at each point, which is why x runs from 1 to 3.
    ASSERT_EQ(counts.size(), 12u);
    EXPECT_EQ(
        window->perChart->ReceivedPoints(),
        (QList<QPointF>{{1, double(counts[9])}, {2, double(counts[10])}, {3, double(counts[11])}}));
    EXPECT_EQ(window->perSummary->Shown().at(0), "cycles: 3");

    const QStringList log = MemoLines(*window->Memo3).mid(logged);
    const auto title = log.indexOf("@ PER sweep: 4 points, 3 cycles each");
    ASSERT_GE(title, 0) << log.join('\n').toStdString();
    // The title is followed by the column heads at + 1 and the four rows at + 2 to + 5, so the log
    // must reach that far before it is indexed.
    ASSERT_GT(log.size(), title + 5);
    EXPECT_TRUE(log[title + 1].startsWith("@ MHz   power  mode    cycles  received  PER"));
    EXPECT_TRUE(log[title + 2].startsWith("@ 2402  7dbm   BLE_2M  3       "));
    EXPECT_TRUE(log[title + 5].startsWith("@ 2480  0dbm   BLE_2M  3       "));
    EXPECT_FALSE(log.join('\n').contains("interrupted"));
}

// The page's duration is the point's as the sweep records it, from the end of the point
// before: after a point's first cycle too.
TEST_F(PerSweep, ThePagesDurationIsThePointsFromItsFirstCycle) {
    bench.SetPerLossRate(0);
    // With one cycle, the figure shown is the one set after the point's first cycle; with three,
    // it has been updated since.
    for (const int cycles : {1, 3}) {
        SCOPED_TRACE(cycles);
        Sweep("2402,2480", cycles);
        QCoreApplication::processEvents();
        const CsvTable points = sweep->PointTable();
        ASSERT_EQ(points.rows.size(), 2u);
        const QStringList last = QString::fromStdString(points.rows.back()).split(',');
        const double seconds = last.at(13).toDouble();
        EXPECT_GT(seconds, 0);
        const QString shown = window->perSummary->Shown().filter("duration: ").value(0);
        // "duration: " is ten characters long, so mid(10) leaves the number and its unit, and
        // chopped(2) takes off the last two characters.
        EXPECT_DOUBLE_EQ(shown.mid(10).chopped(2).toDouble(), seconds) << shown.toStdString();
    }
}

TEST_F(PerSweep, AStoppedSweepSaysSoInThePageLog) {
    bench.SetPerLossRate(0);
    waitForBench = false;
    gate.HoldNextSleepOf(campaign::TimerPacer::kSliceMs);
    Sweep("2402:2410", 2);
    gate.WaitUntilHeld();
    sweep->stopButton->click();
    gate.Release();
    window->WaitForBench();
    waitForBench = true;
    QCoreApplication::processEvents();
    // The sweep was held inside point 1, so the log counts no finished point, while the window's
    // status line reads 1 of 9 for the same stop.
    EXPECT_EQ(MemoLines(*window->Memo3).last(), "@ PER sweep interrupted after 0 of 9 points");
}

TEST_F(PerSweep, PerDuringASweepIsRefusedAndNoRunStartsAfterIt) {
    bench.SetPerLossRate(0);
    waitForBench = false;
    gate.HoldNextSleepOf(campaign::TimerPacer::kSliceMs);
    Sweep("2402:2410", 2);
    gate.WaitUntilHeld();
    window->Button9->click();
    EXPECT_EQ(messages, QStringList{"A PER sweep is running: stop it before starting a PER run."});
    // Queued events are run before the check, so that a run start put off by the click would show
    // here; the same is done again after the sweep has ended.
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->PerRunActive());
    // The refused click must not leave the button looking pressed.
    EXPECT_FALSE(window->Button9->isChecked());
    EXPECT_EQ(window->runStatus->Text(), "PER sweep: Point 1 of 9");

    sweep->stopButton->click();
    gate.Release();
    window->WaitForBench();
    waitForBench = true;
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->PerRunActive());
    EXPECT_FALSE(window->Timer1->isActive());
    EXPECT_EQ(MemoLines(*window->Memo3).count("@ Start PER Test "), 1); // the sweep's own
    EXPECT_EQ(window->runStatus->Text(), "");
}

TEST_F(PerSweep, TheStatusBarsStopEndsASweepNotYetBegun) {
    waitForBench = false;
    gate.HoldNextSleepOf(10); // SWB SP's link check, which the sweep waits behind
    window->Button3->click();
    gate.WaitUntilHeld();
    Sweep("2402:2410", 2);
    // The sweep is still waiting its turn, so the stop has to be remembered until then: it ends
    // with 0 points and without logging a start, yet still reports the 9 it was asked for.
    window->runStatus->StopButton().click();
    gate.Release();
    window->WaitForBench();
    waitForBench = true;
    EXPECT_FALSE(sweep->Running());
    EXPECT_EQ(sweep->status->text(), "Ended after 0 of 9 points: interrupted");
    EXPECT_FALSE(MemoLines(*window->Memo3).contains("@ Start PER Test "));
}

TEST_F(PerSweep, ClosingTheWindowEndsTheSweepAtItsNextWait) {
    constexpr int kCycles = 10000;
    waitForBench = false;
    gate.HoldNextSleepOf(campaign::TimerPacer::kSliceMs);
    Sweep("2400:2483", kCycles);
    gate.WaitUntilHeld();
    const uint32_t heldAt = clock.Tick();
    // Released from a second thread because destroying the form may have to wait for the held
    // sleep, and this thread could not open the gate while it waits.
    std::thread release([this] { gate.Release(); });
    // From here on window and sweep point to destroyed objects; the check below uses the fixture's
    // clock alone.
    form.reset();
    release.join();
    // Far from the whole sweep: not even one point's cycles.
    EXPECT_LT(clock.Tick() - heldAt, uint32_t{kCycles} * kestran::protocol::kCycleStartPeriodMs);
}

} // namespace
