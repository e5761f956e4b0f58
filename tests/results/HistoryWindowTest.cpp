// The History window lists the recorded runs as filtered, and redraws a past run's chart and
// summary from its record.

#include "support/QtTestEnvironment.h"

#include "app/charts/PerChart.h"
#include "app/charts/PerSummaryPanel.h"
#include "app/charts/PerSweepChart.h"
#include "app/history/HistoryWindow.h"
#include "cli/CliRun.h"
#include "profiles/TempFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace kestran::app;

namespace {

using kestran::cli::RunCliLines;

class HistoryWindowTest : public testing::Test {
protected:
    void Record(std::vector<std::string> args) {
        args.insert(args.begin(), {"--results", database_.string()});
        RunCliLines(args);
    }
    QStringList ListedRuns() const {
        QStringList ids;
        for (int row = 0; row < window_.runs->rowCount(); ++row)
            ids << window_.runs->item(row, 0)->text();
        return ids;
    }

    kestran::profiles::TempFolder folder_;
    std::filesystem::path database_ = folder_.path() / "results.sqlite";
    HistoryWindow window_{database_, {}};
};

TEST_F(HistoryWindowTest, ListsTheRunsAsFiltered) {
    window_.Refresh();
    EXPECT_TRUE(window_.status->text().startsWith("No run recorded yet"));
    Record({"per", "--cycles", "4", "--max-per", "0.5"});
    Record({"--chip", "kr2402_pa.ini", "per", "--cycles", "2", "--max-per", "0"});
    Record({"swb-sp"});
    window_.Refresh();
    EXPECT_EQ(ListedRuns(), (QStringList{"3", "2", "1"}));
    window_.outcomeFilter->setCurrentText("failed");
    window_.Refresh();
    EXPECT_EQ(ListedRuns(), QStringList{"2"});
    window_.outcomeFilter->setCurrentIndex(0);
    window_.profileFilter->setCurrentText("kr2402_pa.ini");
    window_.Refresh();
    EXPECT_EQ(ListedRuns(), QStringList{"2"});
    window_.profileFilter->setCurrentIndex(0);
    window_.since->setDate(QDate::currentDate().addDays(2));
    window_.sinceOn->setChecked(true);
    EXPECT_EQ(ListedRuns(), QStringList{});
}

TEST_F(HistoryWindowTest, RedrawsAPastRunsChartWithItsSummary) {
    Record({"per", "--cycles", "5"});
    Record(
        {"per-sweep", "--channels", "2402,2441,2480", "--powers", "7dbm,-18dbm", "--cycles", "2"});
    Record({"swb-sp"});
    ASSERT_TRUE(window_.ShowRun(1));
    QCoreApplication::processEvents(); // the chart draws at the event loop's next pass
    EXPECT_EQ(window_.cycleChart->PerPoints().count(), 5);
    EXPECT_TRUE(window_.summary->Shown().contains("cycles: 5"))
        << window_.summary->Shown().join("|").toStdString();
    ASSERT_TRUE(window_.ShowRun(2));
    const QList<PerSweepChart::Line> lines = window_.sweepChart->Lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.front().points.size(), 3);
    EXPECT_FALSE(window_.ShowRun(3)); // a link check has no chart
    EXPECT_FALSE(window_.ShowRun(9));
}

} // namespace
