#pragma once
// An RX sweep from the window: the campaign core runs it on the bench with the RF page's log,
// tells the window each channel and the end as they come, and puts the sweep's table in the
// log at its end, as kestran-cli rx-sweep does. Each sweep is recorded as a run with its
// channels' readings.

#include "app/bench/WindowRecords.h"
#include "app/runs/BenchCampaign.h"
#include "campaign/RxSweep.h"

namespace kestran::app {

class RxSweepRun final : public BenchCampaign {
    Q_OBJECT

public:
    RxSweepRun(kestran::station::Station &station, BenchJobs &bench, BenchLogSink &log,
               kestran::campaign::WallClock &wallClock, WindowRecords &records,
               QObject *parent = nullptr)
        : BenchCampaign(station, bench, log, wallClock, parent), records_(records) {}
    // Queues `plan` on the bench; `began` is told at once.
    void Start(const kestran::campaign::RxSweepPlan &plan);

signals:
    void began(const kestran::campaign::CampaignInfo &info, size_t channels);
    void pointDone(const kestran::campaign::RxPoint &point);
    void ended(const kestran::campaign::RxSweepResult &result);
    // The DUT answered a link check of the sweep's.
    void dutAnswered();

private:
    WindowRecords &records_; // each sweep a run
};

} // namespace kestran::app
