#pragma once
// An RX sweep from the window: the campaign core runs it on the bench with the RF page's log,
// tells the window each channel and the end as they come, and puts the sweep's table in the
// log at its end, as kestran-cli rx-sweep does.

#include "app/BenchCampaign.h"
#include "campaign/RxSweep.h"

class RxSweepRun final : public BenchCampaign {
    Q_OBJECT

public:
    RxSweepRun(kestran::station::Station &station, BenchJobs &bench, BenchLogSink &log,
               kestran::campaign::WallClock &wallClock, QObject *parent = nullptr)
        : BenchCampaign(station, bench, log, wallClock, parent) {}
    // Queues `plan` on the bench; `began` is told at once.
    void Start(const kestran::campaign::RxSweepPlan &plan);

signals:
    void began(const kestran::campaign::CampaignInfo &info, size_t channels);
    void pointDone(const kestran::campaign::RxPoint &point);
    void ended(const kestran::campaign::RxSweepResult &result);
};
