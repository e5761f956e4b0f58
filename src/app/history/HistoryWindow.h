#pragma once
// The station's recorded runs: a list filtered by profile, outcome and date, and the chart of
// the run chosen in it, a PER run's cycles with its summary or a sweep's PER against channel,
// redrawn from the record and saved as a live one is.

#include "app/charts/ChartSaving.h"

#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QStackedWidget;
class QTableWidget;
namespace kestran::results {
class RunStore;
}

namespace kestran::app {

class PerChart;
class PerSummaryPanel;
class PerSweepChart;

class HistoryWindow final : public QWidget {
public:
    HistoryWindow(std::filesystem::path database, const SaveHooks &saving,
                  QWidget *parent = nullptr);
    ~HistoryWindow() override;

    QComboBox *profileFilter; // "All profiles", then each profile recorded
    QComboBox *outcomeFilter; // "All outcomes", then passed, failed, interrupted, write failed
    QCheckBox *sinceOn;
    QDateEdit *since; // UTC
    QTableWidget *runs;
    QLabel *status;
    PerChart *cycleChart;
    PerSummaryPanel *summary;
    PerSweepChart *sweepChart;

    // Reads the runs again with the filters as they are; the newest first, 500 at most.
    void Refresh();
    // Draws run `id`'s chart; false when it has none (not a PER run or sweep, or no run).
    bool ShowRun(int64_t id);

private:
    // The store, opened when first needed: a station that recorded nothing has no file.
    kestran::results::RunStore *Store();
    CsvTable ShownTable() const;

    std::filesystem::path database_;
    std::unique_ptr<kestran::results::RunStore> store_;
    QStackedWidget *charts_;
    int64_t shown_ = 0;
};

} // namespace kestran::app
