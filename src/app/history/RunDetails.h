#pragma once
// A recorded run opened in the History window, a page for each side of it: its record and
// measurements as `kestran-cli results show` prints them, its plan's steps (a plan's own run),
// its chart redrawn from the record (a PER run or sweep) with the summary, and its log; and the
// comparison of two runs.

#include "app/charts/ChartSaving.h"
#include "results/RunRecord.h"
#include "results/store/RunQueries.h"

#include <QTabWidget>

#include <optional>
#include <vector>

class QPlainTextEdit;
class QStackedWidget;
class QTreeWidget;

namespace kestran::app {

class PerChart;
class PerSummaryPanel;
class PerSweepChart;

class RunDetails final : public QTabWidget {
public:
    RunDetails(const SaveHooks &saving, QWidget *parent = nullptr);

    QPlainTextEdit *record;
    QTreeWidget *steps;
    QWidget *chartPage;
    PerChart *cycleChart;
    PerSummaryPanel *summary;
    PerSweepChart *sweepChart;
    QPlainTextEdit *log;
    QPlainTextEdit *comparison;

    // Shows `run`, with `planSteps` the steps' attempts of a plan's own run (none for any
    // other). False when it has no chart: not a PER run or sweep.
    bool Show(const kestran::results::StoredRun &run,
              const std::vector<kestran::results::RunListing> &planSteps);
    // Two runs side by side, or why they cannot be.
    void ShowComparison(const QStringList &lines);
    // No run open.
    void Clear();

private:
    // The open run's table, for saving its chart's data.
    CsvTable ShownTable() const;
    // Enables the pages that have something and leaves the current one where it can stay.
    void EnablePages(bool withSteps, bool withChart);

    QStackedWidget *charts_;
    std::optional<kestran::results::StoredRun> shown_;
};

} // namespace kestran::app
