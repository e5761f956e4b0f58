#pragma once
// The station's recorded runs, as `kestran-cli results` has them: the list, filtered by serial,
// plan, kind, station, profile, outcome and date, a test plan's steps under its own run; the
// run chosen opened (RunDetails); two runs compared; a run exported as CSV, JSON or JUnit.

#include "app/charts/ChartSaving.h"

#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
namespace kestran::results {
class RunStore;
}

namespace kestran::app {

class PerChart;
class PerSummaryPanel;
class PerSweepChart;
class RunDetails;

class HistoryWindow final : public QWidget {
public:
    HistoryWindow(std::filesystem::path database, const SaveHooks &saving,
                  QWidget *parent = nullptr);
    ~HistoryWindow() override;

    QLineEdit *serialSearch;  // the runs of the boards whose serial holds it
    QComboBox *planFilter;    // "All plans", then each plan recorded
    QComboBox *kindFilter;    // "All kinds", then each command recorded
    QComboBox *stationFilter; // "All stations", then each station recorded
    QComboBox *profileFilter; // "All profiles", then each profile recorded
    QComboBox *outcomeFilter; // "All outcomes", then passed, failed, interrupted, write failed
    QCheckBox *sinceOn;
    QDateEdit *since; // UTC
    QTreeWidget *runs;
    QLabel *status;
    QPushButton *compareButton; // the two runs chosen
    QPushButton *exportButton;  // the run open: CSV, JSON or JUnit
    RunDetails *details;
    // The details' charts and summary.
    PerChart *cycleChart;
    PerSummaryPanel *summary;
    PerSweepChart *sweepChart;

    // Reads the runs again with the filters as they are; the newest first, 500 at most.
    void Refresh();
    // Opens run `id`; false when it has no chart (not a PER run or sweep, or no run).
    bool ShowRun(int64_t id);
    // The PER of two runs side by side on the Compare page; false when they have none.
    bool Compare(int64_t first, int64_t second);
    // Shows the window over `window` and on its screen, the list read afresh and its newest
    // run open.
    void ShowOver(const QWidget &window);

private:
    // The store, opened when first needed: a station that recorded nothing has no file.
    kestran::results::RunStore *Store();
    void RefillChoices();
    void Chosen();
    void AddExports();

    std::filesystem::path database_;
    SaveHooks saving_;
    std::unique_ptr<kestran::results::RunStore> store_;
    int64_t shown_ = 0;
};

} // namespace kestran::app
