/*
 * Spreads one stored run over tabs and keeps a copy of it in shown_, from which the charts' save
 * actions make their table. Show() fills the pages first and then lets EnablePages() switch the
 * tabs to match what the run holds. A comparison is laid over this by ShowComparison() and its tab
 * goes dark again at the next Show() or Clear(), though the run open stays the one that is saved.
 */
#include "app/history/RunDetails.h"

#include "app/QtText.h"
#include "app/charts/PerChart.h"
#include "app/charts/PerSummaryPanel.h"
#include "app/charts/PerSweepChart.h"
#include "app/history/RunTree.h"
#include "app/widgets/WindowFonts.h"
#include "results/export/RunExport.h"
#include "results/export/RunText.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTreeWidget>

#include <sstream>

namespace kestran::app {

namespace results = kestran::results;
namespace campaign = kestran::campaign;

namespace {

// Read-only text in the logs' fixed-width font, so that the record's tables line up.
QPlainTextEdit *TextPage(QWidget *parent) {
    auto *text = new QPlainTextEdit(parent);
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Qt gives a pixel size of -1 for a font set in points, so 14 stands in for it.
    text->setFont(FixedWidthFont(text->font().pixelSize() > 0 ? text->font().pixelSize() : 14));
    return text;
}

QString Lines(const std::vector<std::string> &lines) {
    QStringList text;
    for (const std::string &line : lines)
        text << ToQString(line);
    return text.join(QLatin1Char('\n'));
}

} // namespace

RunDetails::RunDetails(const SaveHooks &saving, QWidget *parent) : QTabWidget(parent) {
    record = TextPage(this);
    steps = new QTreeWidget(this);
    SetUpRunTree(*steps);
    steps->setRootIsDecorated(false);
    cycleChart = new PerChart(this);
    summary = new PerSummaryPanel(this);
    sweepChart = new PerSweepChart(this);
    // Both charts get the same callback. It reads the run open when it is called, so the actions
    // need not be set up again for each run.
    for (QCustomPlot *chart : std::initializer_list<QCustomPlot *>{cycleChart, sweepChart}) {
        chart->setMinimumSize(320, 160);
        AddSaveActions(*chart, QStringLiteral("run"), saving, [this] { return ShownTable(); });
    }
    auto *cyclePage = new QWidget(this);
    auto *cycleLayout = new QHBoxLayout(cyclePage);
    cycleLayout->setContentsMargins(0, 0, 0, 0);
    cycleLayout->addWidget(cycleChart, 1);
    cycleLayout->addWidget(summary);
    charts_ = new QStackedWidget(this);
    // The cycle page must go in first: Show() picks it by index 0, and the sweep by its widget.
    charts_->addWidget(cyclePage);
    charts_->addWidget(sweepChart);
    // The summary's figures scroll rather than make the window taller than a small screen.
    auto *chartScroll = new QScrollArea(this);
    chartScroll->setWidget(charts_);
    chartScroll->setWidgetResizable(true);
    chartScroll->setFrameShape(QFrame::NoFrame);
    chartPage = chartScroll;
    log = TextPage(this);
    comparison = TextPage(this);
    addTab(record, QStringLiteral("Record"));
    addTab(steps, QStringLiteral("Steps"));
    addTab(chartPage, QStringLiteral("Chart"));
    addTab(log, QStringLiteral("Log"));
    addTab(comparison, QStringLiteral("Compare"));
    // Comes after the tabs are added, because EnablePages() finds them with indexOf().
    Clear();
}

// The charts keep their last drawing; their tab is disabled here, and Show() clears a chart before
// it draws on it.
void RunDetails::Clear() {
    shown_.reset();
    record->clear();
    steps->clear();
    log->clear();
    EnablePages(false, false);
}

bool RunDetails::Show(const results::StoredRun &run,
                      const std::vector<results::RunListing> &planSteps) {
    shown_ = run;
    record->setPlainText(Lines(results::RunRecordLines(run)));
    log->setPlainText(Lines(run.log));
    ListRunRows(*steps, planSteps);
    // The recorded points decide whether there is a chart; the run's kind only decides which one.
    const bool charted = !run.perPoints.empty();
    EnablePages(!planSteps.empty(), charted);
    if (!charted)
        return false;
    if (run.context.kind == "per-sweep") {
        sweepChart->Clear();
        for (const campaign::PerPointResult &point : run.perPoints)
            sweepChart->AddPoint(point);
        charts_->setCurrentWidget(sweepChart);
        return true;
    }
    cycleChart->Clear();
    // The cycle chart draws a single point, the first. The early return above ensures there is
    // one.
    const campaign::PerPointResult &point = run.perPoints.front();
    for (const campaign::CycleRow &cycle : point.cycles)
        cycleChart->AddCycle(cycle);
    summary->Show(point.summary, '.');
    charts_->setCurrentIndex(0);
    return true;
}

void RunDetails::ShowComparison(const QStringList &lines) {
    comparison->setPlainText(lines.join(QLatin1Char('\n')));
    setTabEnabled(indexOf(comparison), true);
    setCurrentWidget(comparison);
}

void RunDetails::EnablePages(bool withSteps, bool withChart) {
    setTabEnabled(indexOf(steps), withSteps);
    setTabEnabled(indexOf(chartPage), withChart);
    setTabEnabled(indexOf(comparison), false);
    // A page that is still enabled stays in front, so going from run to run keeps the same side in
    // view. Record is never disabled here, which makes it the fallback for a run without a chart.
    if (!isTabEnabled(currentIndex()))
        setCurrentWidget(withChart ? chartPage : record);
}

// Gives an empty table when no run is open or the export fails with ExportError; other exceptions
// pass through. The exported text is split by line, the first becoming the header and the rest the
// rows.
CsvTable RunDetails::ShownTable() const {
    CsvTable table;
    if (!shown_)
        return table;
    std::string text;
    try {
        text = results::ExportCsv(*shown_);
    } catch (const results::ExportError &) {
        return table;
    }
    std::istringstream lines(text);
    std::getline(lines, table.header);
    for (std::string row; std::getline(lines, row);)
        table.rows.push_back(row);
    return table;
}

} // namespace kestran::app
