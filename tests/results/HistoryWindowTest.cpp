// The History window lists the recorded runs as filtered, a test plan's steps under its own
// run, opens a run (its record, steps, chart and log), compares two and exports one; it opens
// over the main window, on the screen, its list taking the room.

#include "support/QtTestEnvironment.h"

#include "PlanRuns.h"
#include "app/charts/PerChart.h"
#include "app/charts/PerSummaryPanel.h"
#include "app/charts/PerSweepChart.h"
#include "app/history/HistoryWindow.h"
#include "app/history/RunDetails.h"
#include "app/history/RunTree.h"
#include "cli/CliRun.h"
#include "profiles/TempFolder.h"
#include "results/RunSink.h"
#include "results/export/RunExport.h"
#include "results/export/RunText.h"
#include "results/store/RunQueries.h"
#include "results/store/RunStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace kestran::app;

namespace {

namespace results = kestran::results;
using kestran::cli::RunCliLines;
using namespace std::chrono_literals;

// Records runs in a temporary database, through the command line or directly through a
// RunRecorder, then works the History window's widgets and reads back what they show. The window
// has the same database path, and the tests call Refresh to make it list what was recorded since.
// Files to save and messages go through hooks into the fixture, so no dialog waits for an answer.
// Plans recorded directly start at fixed times counted from kStart, and their own run takes the
// last number of its group. A plan run by the command line takes the first.
const kestran::campaign::WallTime kStart = kestran::campaign::WallTime{} + 20000h;

// Column 0 holds the run's number. The order of the items is kept, so comparing two lists checks
// the sorting as well.
QStringList Ids(const QList<QTreeWidgetItem *> &items) {
    QStringList ids;
    for (const QTreeWidgetItem *item : items)
        ids << item->text(0);
    return ids;
}

// Only the outermost rows: the plans' own runs and the runs of no plan. A plan's steps are reached
// through Children. The items remain the tree's property.
QList<QTreeWidgetItem *> TopLevel(const QTreeWidget &tree) {
    QList<QTreeWidgetItem *> items;
    for (int row = 0; row < tree.topLevelItemCount(); ++row)
        items << tree.topLevelItem(row);
    return items;
}

QList<QTreeWidgetItem *> Children(const QTreeWidgetItem &item) {
    QList<QTreeWidgetItem *> items;
    for (int row = 0; row < item.childCount(); ++row)
        items << item.child(row);
    return items;
}

// A row's cells under the header's names.
QString Cell(const QTreeWidgetItem &item, const QString &column) {
    // The column is looked up by its title, so the tests do not depend on the order of the
    // columns. The title must match the header exactly, since indexOf gives -1 for one it does not
    // find.
    return item.text(static_cast<int>(RunTreeHeader().indexOf(column)));
}

class HistoryWindowTest : public testing::Test {
protected:
    // The status and the output are dropped, so a run that is meant to fail can be recorded too. A
    // test notices a missing record by what the window lists.
    void Record(std::vector<std::string> args) {
        args.insert(args.begin(), {"--results", database_.string()});
        RunCliLines(args);
    }
    QStringList ListedRuns() const { return Ids(TopLevel(*window_.runs)); }
    // Boards SN-1 at bench-2 and SN-2 at bench-3 through PlanRuns.h's plan (runs 1-4 and 5-8),
    // then a link check of no plan (9).
    void RecordTwoBoards() {
        // Each plan writes three steps and then its own run: 1 to 3 and 4 for SN-1, 5 to 7 and 8
        // for SN-2.
        results::RunRecorder recorder(results::OpenRunStore(database_));
        results::RecordBoardPlan(recorder, "bench-2", "SN-1", kStart);
        results::RecordBoardPlan(recorder, "bench-3", "SN-2", kStart + 10s);
        // A failure here returns from this helper alone; the calling test goes on and fails at its
        // own checks.
        ASSERT_EQ(recorder.Failure(), "");
        Record({"swb-sp"});
    }
    // value() throws when there is no such run, which ends the test at that point.
    results::StoredRun Stored(int64_t id) {
        results::RunStore store(database_);
        return results::LoadRun(store.Database(), id).value();
    }

    // The order of the members matters: the path needs the folder, and the window, declared last,
    // takes the path and the hooks. It is also destroyed first, while what the hooks write to
    // still exists.
    kestran::profiles::TempFolder folder_;
    std::filesystem::path database_ = folder_.path() / "results.sqlite";
    QStringList messages_;
    QStringList answers_; // the files chosen, one a question
    // The first hook answers a question for a file with the next of answers_, or with an empty
    // text when none is left, as takeFirst must not be called on an empty list. The second
    // collects the messages.
    SaveHooks saving_{[this](const QString &, const QString &, const QString &) {
                          return answers_.isEmpty() ? QString() : answers_.takeFirst();
                      },
                      [this](const QString &text) { messages_ << text; },
                      {}};
    HistoryWindow window_{database_, saving_};
};

TEST_F(HistoryWindowTest, ListsTheRunsAsFiltered) {
    window_.Refresh();
    EXPECT_TRUE(window_.status->text().startsWith("No run recorded yet"));
    // Run 1 stays within its generous limit, while run 2 has a limit of 0, which any lost packet
    // exceeds. Run 2 is also the one with the other chip profile, so both filters below should
    // leave it alone in the list.
    Record({"per", "--cycles", "4", "--max-per", "0.5"});
    Record({"--chip", "kr2402_pa.ini", "per", "--cycles", "2", "--max-per", "0"});
    Record({"swb-sp"});
    window_.Refresh();
    EXPECT_EQ(ListedRuns(), (QStringList{"3", "2", "1"}));
    window_.outcomeFilter->setCurrentText("failed");
    window_.Refresh();
    EXPECT_EQ(ListedRuns(), QStringList{"2"});
    // Entry 0 filters nothing. Each filter is set back before the next is tried, otherwise the
    // second could pass on the strength of the first.
    window_.outcomeFilter->setCurrentIndex(0);
    window_.profileFilter->setCurrentText("kr2402_pa.ini");
    window_.Refresh();
    EXPECT_EQ(ListedRuns(), QStringList{"2"});
    window_.profileFilter->setCurrentIndex(0);
    // Two days ahead leaves no run in the list, even when midnight passes during the test or the
    // local date differs from the UTC one.
    window_.since->setDate(QDate::currentDate().addDays(2));
    // No Refresh follows: ticking the box has to update the list by itself.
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
    // One point for each of the five cycles.
    EXPECT_EQ(window_.cycleChart->PerPoints().count(), 5);
    EXPECT_TRUE(window_.summary->Shown().contains("cycles: 5"))
        << window_.summary->Shown().join("|").toStdString();
    ASSERT_TRUE(window_.ShowRun(2));
    const QList<PerSweepChart::Line> lines = window_.sweepChart->Lines();
    // Two powers make two lines, each with a point for each of the three channels.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.front().points.size(), 3);
    EXPECT_FALSE(window_.ShowRun(3)); // a link check has no chart
    // No run has this number; it is refused in the same way as a run without a chart.
    EXPECT_FALSE(window_.ShowRun(9));
}

TEST_F(HistoryWindowTest, GroupsAPlansStepsUnderItsOwnRunWithTheirVerdicts) {
    RecordTwoBoards();
    window_.Refresh();
    // Seven of the nine runs have a place of their own elsewhere or here: 9 is the link check, 8
    // and 4 are the plans' own runs, and the six steps are listed beneath those two.
    EXPECT_EQ(ListedRuns(), (QStringList{"9", "8", "4"}));
    // Row 1 is run 8, the plan of board SN-2.
    const QTreeWidgetItem &board = *window_.runs->topLevelItem(1);
    EXPECT_EQ(Cell(board, "Serial"), "SN-2");
    EXPECT_EQ(Cell(board, "Station"), "bench-3");
    EXPECT_EQ(Cell(board, "Step"), "plan's own run");
    EXPECT_EQ(Cell(board, "Outcome"), "failed");
    // The outcome and the verdict are separate columns: the plan counts as failed, and its verdict
    // says that the worst of its steps was an error.
    EXPECT_EQ(Cell(board, "Verdict"), "error");
    const QList<QTreeWidgetItem *> steps = Children(board);
    EXPECT_EQ(Ids(steps), (QStringList{"5", "6", "7"})); // in the order they ran
    QStringList cells;
    for (const QTreeWidgetItem *step : steps)
        cells << Cell(*step, "Step") + " " + Cell(*step, "Outcome") + " " + Cell(*step, "Verdict");
    EXPECT_EQ(cells,
              (QStringList{"per-2440 attempt 1 failed fail", "per-2440 attempt 2 passed marginal",
                           "link attempt 1 failed error"}));
    EXPECT_EQ(Cell(*steps[1], "PER"), "0.04");
    // The link check belongs to no plan, so nothing is listed under it.
    EXPECT_EQ(window_.runs->topLevelItem(0)->childCount(), 0);

    // Opened, it shows the newest run: the board's, with its steps in sight.
    {
        // A third board adds runs 10 to 13, the last being its plan's own. The block closes the
        // recorder before the window opens.
        results::RunRecorder recorder(results::OpenRunStore(database_));
        results::RecordBoardPlan(recorder, "bench-3", "SN-3", kStart + 20s);
    }
    QWidget main;
    // No Refresh is called after the third board, so opening the window must read the database
    // again by itself.
    window_.ShowOver(main);
    ASSERT_EQ(window_.runs->currentItem(), window_.runs->topLevelItem(0));
    EXPECT_EQ(window_.runs->currentItem()->text(0), "13");
    EXPECT_TRUE(window_.runs->topLevelItem(0)->isExpanded());
    EXPECT_TRUE(window_.details->record->toPlainText().startsWith("run:"));
}

// Each filter on its own; a step that matches brings its plan's own run and its other steps.
TEST_F(HistoryWindowTest, FiltersBySerialPlanKindAndStation) {
    RecordTwoBoards();
    window_.Refresh();
    struct Case {
        const char *name;
        std::function<void(HistoryWindow &)> choose;
        QStringList listed;
    };
    // The link check filter lists all three rows, because each board's plan has a link step of
    // that kind besides the separate run 9. The plan filters leave run 9 out.
    const Case cases[] = {
        {"a whole serial", [](HistoryWindow &w) { w.serialSearch->setText("SN-1"); }, {"4"}},
        {"a part of one", [](HistoryWindow &w) { w.serialSearch->setText("N-2"); }, {"8"}},
        {"no such board", [](HistoryWindow &w) { w.serialSearch->setText("SN-3"); }, {}},
        {"a plan",
         [](HistoryWindow &w) { w.planFilter->setCurrentText("board check"); },
         {"8", "4"}},
        {"a kind",
         [](HistoryWindow &w) { w.kindFilter->setCurrentText("swb-sp"); },
         {"9", "8", "4"}},
        {"a plan's kind",
         [](HistoryWindow &w) { w.kindFilter->setCurrentText("plan"); },
         {"8", "4"}},
        {"a station", [](HistoryWindow &w) { w.stationFilter->setCurrentText("bench-3"); }, {"8"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before chose, so that each filter is tested on its own.
        window_.serialSearch->clear();
        for (QComboBox *list : {window_.planFilter, window_.kindFilter, window_.stationFilter})
            list->setCurrentIndex(0);
        c.choose(window_);
        window_.Refresh();
        EXPECT_EQ(ListedRuns(), c.listed);
        for (const QTreeWidgetItem *item : TopLevel(*window_.runs))
            if (Cell(*item, "Serial") != "-") {
                // A row with a serial is a plan's own run here, and it keeps all three steps even
                // when only one of them matched. Run 9 shows a dash and is skipped.
                EXPECT_EQ(item->childCount(), 3);
            }
    }
    EXPECT_EQ(window_.planFilter->count(), 2); // all, "board check"
    // Index 1 is the first entry after the one for all stations, so bench-2 comes ahead of
    // bench-3.
    EXPECT_EQ(window_.stationFilter->findText("bench-2"), 1);
}

// A board whose worst step is marginal, on a plan where marginal = fail: the board is listed
// failed, its step passed, both marginal.
TEST_F(HistoryWindowTest, AMarginalBoardIsNeverListedAsPassed) {
    // The simulated loss of 0.075 lies above the marginal 0.05 and below the maximum 0.1.
    folder_.Write("limits.ini", "[per]\nmax = 0.1\nmarginal = 0.05\n");
    const std::string plan =
        folder_
            .Write("board.plan",
                   "[plan]\nlimits = limits.ini\nmarginal = fail\n[step edge]\nrun = per "
                   "--cycles 2\n")
            .string();
    Record({"--sim", "loss=0.075", "--sim", "shape=off", "plan", plan, "--serial", "SN-7"});
    // The plan's own run is written as the plan begins: number 1, its step 2.
    window_.Refresh();
    ASSERT_EQ(ListedRuns(), QStringList{"1"});
    const QTreeWidgetItem &board = *window_.runs->topLevelItem(0);
    // The plan treats a marginal board as failed, but the verdict column still says why: marginal,
    // not fail.
    EXPECT_EQ(Cell(board, "Outcome") + " " + Cell(board, "Verdict"), "failed marginal");
    ASSERT_EQ(board.childCount(), 1);
    EXPECT_EQ(Cell(*board.child(0), "Outcome") + " " + Cell(*board.child(0), "Verdict"),
              "passed marginal");
}

TEST_F(HistoryWindowTest, ARunOpenedShowsItsRecordStepsChartAndLog) {
    RecordTwoBoards();
    window_.Refresh();
    RunDetails &details = *window_.details;
    // The rows are runs 9, 8 and 4, so row 2 is run 4. Making it the current row is enough to open
    // the run.
    window_.runs->setCurrentItem(window_.runs->topLevelItem(2)); // board SN-1's plan
    EXPECT_TRUE(window_.exportButton->isEnabled());
    const QStringList record = details.record->toPlainText().split('\n');
    QStringList expected;
    // The window must show the same lines as the shared text function gives. The serial is checked
    // as a literal below, so the test does not rest on that function alone.
    for (const std::string &line : results::RunRecordLines(Stored(4)))
        expected << QString::fromStdString(line);
    EXPECT_EQ(record, expected);
    EXPECT_TRUE(record.contains("serial:            SN-1")) << record.join('\n').toStdString();
    EXPECT_EQ(details.log->toPlainText(), "@ plan");
    // A plan's own run has steps but no measurement to draw, so its chart tab is disabled.
    EXPECT_TRUE(details.isTabEnabled(details.indexOf(details.steps)));
    EXPECT_FALSE(details.isTabEnabled(details.indexOf(details.chartPage)));
    EXPECT_EQ(Ids(TopLevel(*details.steps)), (QStringList{"1", "2", "3"}));

    // The second step is run 2, the second attempt at 2440. For a step the tabs are the other way
    // round: a chart, but no steps.
    window_.runs->setCurrentItem(window_.runs->topLevelItem(2)->child(1)); // a PER step
    EXPECT_FALSE(details.isTabEnabled(details.indexOf(details.steps)));
    EXPECT_TRUE(details.isTabEnabled(details.indexOf(details.chartPage)));
    EXPECT_EQ(details.log->toPlainText(), "@ per-2440");
    EXPECT_TRUE(details.record->toPlainText().contains("step verdict:      marginal"));
}

TEST_F(HistoryWindowTest, TwoRunsChosenAreCompared) {
    Record({"per", "--cycles", "2", "--channel", "2402"});
    Record({"per", "--cycles", "2", "--channel", "2402"});
    Record({"swb-sp"});
    window_.Refresh();
    EXPECT_FALSE(window_.compareButton->isEnabled());
    // The rows are runs 3, 2 and 1, so rows 1 and 2 are the two PER runs. setSelected adds to the
    // selection, so both stay chosen.
    window_.runs->topLevelItem(1)->setSelected(true);
    window_.runs->topLevelItem(2)->setSelected(true);
    ASSERT_TRUE(window_.compareButton->isEnabled());
    window_.compareButton->click();
    RunDetails &details = *window_.details;
    EXPECT_EQ(details.currentWidget(), details.comparison);
    QStringList expected;
    // The older run comes first in the comparison, although the list shows the newer one above it.
    for (const std::string &line : results::CompareLines(Stored(1), Stored(2)))
        expected << QString::fromStdString(line);
    EXPECT_EQ(details.comparison->toPlainText().split('\n'), expected);
    EXPECT_TRUE(expected.front().contains("PER run 1"));

    // The reason replaces the former comparison, so the page does not keep showing figures of two
    // other runs.
    EXPECT_FALSE(window_.Compare(3, 1));
    EXPECT_EQ(details.comparison->toPlainText(), "run 3 (swb-sp) has no PER point to compare");
}

TEST_F(HistoryWindowTest, TheRunOpenIsExportedAsCsvJsonOrJUnit) {
    Record({"per", "--cycles", "2"});
    Record({"swb-sp"});
    window_.Refresh();
    // Nothing is open yet, so there is nothing to export.
    ASSERT_FALSE(window_.exportButton->isEnabled());
    struct Case {
        const char *action;
        std::string (*text)(const results::StoredRun &);
    };
    window_.runs->setCurrentItem(window_.runs->topLevelItem(1));
    // Each format's menu action is found by its object name, which therefore must stay as written
    // here. The file is compared with the text of the matching export function.
    for (const Case &c :
         {Case{"Exportcsv", results::ExportCsv}, Case{"Exportjson", results::ExportJson},
          Case{"Exportxml", results::ExportJUnit}}) {
        SCOPED_TRACE(c.action);
        const QString path = QString::fromStdString((folder_.path() / c.action).string());
        // One answer for one question: each export must ask for a file exactly once.
        answers_ = {path};
        window_.exportButton->findChild<QAction *>(c.action)->trigger();
        EXPECT_EQ(kestran::cli::ReadLines(path.toStdString()),
                  kestran::cli::SplitLines(c.text(Stored(1))));
    }
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join('\n').toStdString();
    // A link check has no table.
    window_.runs->setCurrentItem(window_.runs->topLevelItem(0));
    // A file is chosen, so what stops this export is the run itself, which has no table, and not a
    // cancelled question.
    answers_ = {QString::fromStdString((folder_.path() / "link.csv").string())};
    window_.exportButton->findChild<QAction *>("Exportcsv")->trigger();
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_TRUE(messages_.front().startsWith("Run 2 was not exported: "))
        << messages_.front().toStdString();
    // The refused export must not leave an empty file behind.
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "link.csv"));
}

// The list grows with the window and shows every cell whole, the plan's steps open too.
TEST_F(HistoryWindowTest, TheListTakesTheRoomAndCutsNoCell) {
    {
        // Eight boards of four runs each give 32 rows once expanded, more than the 15 asked for
        // below. The long station and serial texts test the widths of their columns.
        results::RunRecorder recorder(results::OpenRunStore(database_));
        for (int board = 0; board < 8; ++board)
            results::RecordBoardPlan(recorder, "line-3-bench-2", "KR-00012" + std::to_string(board),
                                     kStart + board * 10s);
    }
    window_.resize(1280, 700);
    window_.show();
    window_.Refresh();
    window_.runs->expandAll();
    // The layout and the expanded rows must be settled before anything is measured.
    QCoreApplication::processEvents();
    const int rowHeight = window_.runs->visualItemRect(window_.runs->topLevelItem(0)).height();
    // A row that is not laid out has no height, and the division below would be by zero.
    ASSERT_GT(rowHeight, 0);
    const int rows = window_.runs->viewport()->height() / rowHeight;
    EXPECT_GE(rows, 15);
    window_.resize(1280, 1000);
    QCoreApplication::processEvents();
    // The 300 pixels added must go mostly to the list. With rows 20 pixels high, for example, they
    // would make room for 15 more, and 10 are asked for.
    EXPECT_GE(window_.runs->viewport()->height() / rowHeight, rows + 10);

    const QFontMetrics metrics(window_.runs->font());
    QList<QTreeWidgetItem *> items = TopLevel(*window_.runs);
    // The first board's steps are measured as well, since they fill cells that a plan's own row
    // does not, such as the attempt.
    items << Children(*items.front());
    for (const QTreeWidgetItem *item : items)
        for (int column = 1; column < window_.runs->columnCount(); ++column)
            EXPECT_GE(window_.runs->header()->sectionSize(column),
                      metrics.horizontalAdvance(item->text(column)))
                << RunTreeHeader().at(column).toStdString() << ": "
                << item->text(column).toStdString();
}

// Over the main window wherever it is, and whole on the screen.
TEST_F(HistoryWindowTest, ItOpensOverTheMainWindowOnTheScreen) {
    QWidget main;
    main.resize(600, 400);
    // The available area leaves out what the desktop keeps for itself, such as a task bar.
    const QRect room = main.screen()->availableGeometry();
    struct Case {
        const char *name;
        QPoint at;
    };
    // Half of the main window's 600 by 400 is 300 by 200, so the first case centres it. In the
    // last, just its top left 200 by 100 pixels or so are on the screen, and a window simply
    // centred over it would hang off the edge.
    for (const Case &c : {Case{"in the middle", room.center() - QPoint(300, 200)},
                          Case{"at the top left", room.topLeft()},
                          Case{"at the bottom right", room.bottomRight() - QPoint(200, 100)}}) {
        SCOPED_TRACE(c.name);
        main.move(c.at);
        main.show();
        // A new window for each place, declared after its parent and so destroyed before it, as a
        // child on the stack must be.
        HistoryWindow history(database_, {}, &main);
        history.ShowOver(main);
        QCoreApplication::processEvents();
        EXPECT_TRUE(history.isVisible());
        // The frame includes the title bar, so that too must be within the screen.
        EXPECT_TRUE(room.contains(history.frameGeometry()))
            << history.frameGeometry().x() << "," << history.frameGeometry().y() << " "
            << history.frameGeometry().width() << "x" << history.frameGeometry().height();
        EXPECT_TRUE(history.frameGeometry().intersects(main.frameGeometry()));
        if (std::string_view(c.name) == "in the middle") {
            // The horizontal and vertical distances between the centres may add up to 50 pixels at
            // most. Near a corner the window has to be shifted to fit, so this is asked of the
            // middle case alone.
            EXPECT_LE((history.frameGeometry().center() - main.frameGeometry().center())
                          .manhattanLength(),
                      50);
        }
    }
}

} // namespace
