#pragma once
// A PER sweep from the window: the campaign core runs it on the bench with the PER page's
// log, and tells the window each cycle, each point and the end as they come; the log gets the
// sweep's table at its end. Each sweep is recorded as a run with its cycles and points.

#include "app/bench/WindowRecords.h"
#include "app/runs/BenchCampaign.h"
#include "campaign/PerCampaign.h"

namespace kestran::app {

class PerSweepRun final : public BenchCampaign {
    Q_OBJECT

public:
    PerSweepRun(kestran::station::Station &station, BenchJobs &bench, BenchLogSink &log,
                kestran::campaign::WallClock &wallClock, WindowRecords &records,
                QObject *parent = nullptr);
    // Queues `plan` on the bench; `began` is told at once.
    void Start(const kestran::campaign::PerPlan &plan);

signals:
    void began(const kestran::campaign::CampaignInfo &info, size_t points);
    // Each cycle of a point as it settles, with the boards' setting.
    void cycleDone(const kestran::per::PerSetting &setting, const kestran::campaign::CycleRow &row);
    void pointDone(const kestran::campaign::PerPointResult &point);
    void ended(const kestran::campaign::PerCampaignResult &result);

private:
    WindowRecords &records_; // each sweep a run
};

} // namespace kestran::app
