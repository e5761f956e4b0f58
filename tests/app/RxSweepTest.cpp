// The RX sweep from the window: the RF page's RX group across channels, each channel's count
// and RSSI charted and saved as kestran-cli rx-sweep writes them, and its table in the log.

#include "FormFixture.h"

#include "app/charts/ChartSaving.h"
#include "app/charts/RxSweepChart.h"
#include "app/sweeps/RxSweepWindow.h"
#include "campaign/CsvTables.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

// Runs the sweep through the window's own widgets against the simulated bench, then compares what
// it leaves behind: chart points, log rows and the saved CSV. The profile is written before the
// window opens, and each test starts its sweep through one helper, which notes the log's length
// first so that only the sweep's own lines are looked at.
class RxSweep : public FormFixture {
protected:
    void SetUp() override {
        WriteProfile("rf.ini", ChipIni{});
        window = &Open();
        sweep = window->rxSweep;
    }
    void Sweep(const QString &channels, int listenMs) {
        window->rxSweepButton->click();
        sweep->channels->setText(channels);
        sweep->listenMs->setValue(listenMs);
        logged = MemoLines(*window->Memo1).size();
        sweep->startButton->click();
        // Delivers what is already queued for the window, so the checks that follow see it.
        QCoreApplication::sendPostedEvents();
    }

    TForm1 *window = nullptr;
    RxSweepWindow *sweep = nullptr;
    qsizetype logged = 0;
};

TEST_F(RxSweep, EachChannelIsChartedLoggedAndSaved) {
    bench.SetRssi(-61);
    Sweep("2402,2440,2480", 200);
    EXPECT_TRUE(sweep->isVisible());
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_FALSE(sweep->Running());
    EXPECT_EQ(sweep->status->text(), "Done: 3 channels");

    const QStringList log = MemoLines(*window->Memo1).mid(logged);
    const auto title = log.indexOf("@ RX sweep: 3 channels, 200 ms each");
    // indexOf gives -1 when the title is missing, which would spoil the row indexes below.
    ASSERT_GE(title, 0) << log.join('\n').toStdString();
    // The title, the column heading and three rows take up title to title + 4.
    ASSERT_GT(log.size(), title + 4);
    const QList<QPointF> counts = sweep->chart->CountPoints();
    const QList<QPointF> rssi = sweep->chart->RssiPoints();
    ASSERT_EQ(counts.size(), 3);
    ASSERT_EQ(rssi.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // "@ MHz   RX count  RSSI dBm  outcome", then a row per channel.
        const QStringList cells = log[title + 2 + i].mid(2).split(' ', Qt::SkipEmptyParts);
        ASSERT_GE(cells.size(), 3);
        // The count is not known beforehand, so the chart is held against the logged row.
        EXPECT_EQ(counts[i], QPointF(cells[0].toInt(), cells[1].toInt()));
        EXPECT_EQ(rssi[i], QPointF(cells[0].toInt(), -61));
        EXPECT_EQ(cells[2], "-61");
    }

    // The answer must be in place before the action asks where to save.
    saveAnswers = {base.filePath("rx.csv")};
    FindAction(*sweep->chart, kSaveCsvText)->trigger();
    const QList<QByteArray> lines = ReadFile(base.filePath("rx.csv")).trimmed().split('\n');
    // A heading and three channels; trimming drops the last newline, which would otherwise split
    // off an empty fifth line.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0].toStdString(), kestran::campaign::kRxPointHeader);
    EXPECT_TRUE(lines[3].contains(",2480,")) << lines[3].toStdString();
}

TEST_F(RxSweep, ChannelsThatDoNotReadAreToldAndNothingRuns) {
    Sweep("2402:", 100);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_FALSE(sweep->Running());
    // The refusal goes to the messages only and adds no log line.
    EXPECT_EQ(MemoLines(*window->Memo1).size(), logged);
    EXPECT_TRUE(sweep->chart->CountPoints().isEmpty());
}

} // namespace
