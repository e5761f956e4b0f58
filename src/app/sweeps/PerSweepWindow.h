#pragma once
// The PER sweep's own window: the channels, cycles per point and the powers and modes to sweep,
// Start and Stop, and its chart of PER against channel. The sweep itself runs on the bench
// thread through the campaign core; this window only asks and shows.

#include "app/charts/ChartSaving.h"
#include "campaign/PerCampaign.h"

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace kestran::app {

class PerSweepChart;

class PerSweepWindow final : public QWidget {
public:
    // `start` and `stop` are the window's Start and Stop; `saving` asks for the files to save.
    PerSweepWindow(std::function<void()> start, std::function<void()> stop, const SaveHooks &saving,
                   QWidget *parent = nullptr);

    // What the operator typed: channels as ParseChannels reads them, power and mode names
    // comma-separated (empty: left as the boards have it).
    QLineEdit *channels;
    QSpinBox *cyclesPerPoint;
    QLineEdit *powers;
    QLineEdit *modes;
    QPushButton *startButton;
    QPushButton *stopButton;
    QLabel *status;
    PerSweepChart *chart;

    // A sweep of `points` settings began; the chart starts afresh.
    void Began(const kestran::campaign::CampaignInfo &info, size_t points);
    void PointDone(const kestran::campaign::PerPointResult &point);
    void Ended(const kestran::campaign::PerCampaignResult &result);
    bool Running() const { return running_; }

    // The chart's data: one kPerPointHeader row for each point that ended.
    CsvTable PointTable() const;

private:
    void ShowRunning(bool running);

    kestran::campaign::PerCampaignResult result_;
    size_t plannedPoints_ = 0;
    // The sweep as its fields asked for it when it began, for the caption of what is saved.
    QString asked_;
    bool running_ = false;
};

} // namespace kestran::app
