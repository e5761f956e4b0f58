#pragma once
// The RX sweep's own window: the channels and how long to listen on each, Start and Stop, and
// its chart of RX count and RSSI against channel. The sweep runs on the bench thread through
// the campaign core, with the RF page's PA controls and log; this window only asks and shows.

#include "app/charts/ChartSaving.h"
#include "campaign/RxSweep.h"

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace kestran::app {

class RxSweepChart;

class RxSweepWindow final : public QWidget {
public:
    RxSweepWindow(std::function<void()> start, std::function<void()> stop, const SaveHooks &saving,
                  QWidget *parent = nullptr);

    QLineEdit *channels; // as ParseChannels reads them
    QSpinBox *listenMs;
    QPushButton *startButton;
    QPushButton *stopButton;
    QLabel *status;
    RxSweepChart *chart;

    void Began(const kestran::campaign::CampaignInfo &info, size_t channels);
    void PointDone(const kestran::campaign::RxPoint &point);
    void Ended(const kestran::campaign::RxSweepResult &result);
    bool Running() const { return running_; }

    // The chart's data: one kRxPointHeader row for each channel read.
    CsvTable PointTable() const;

private:
    void ShowRunning(bool running);

    kestran::campaign::RxSweepResult result_;
    size_t planned_ = 0;
    QString asked_;
    bool running_ = false;
};

} // namespace kestran::app
