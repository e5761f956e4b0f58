#pragma once
// A PER sweep from the window: the campaign core runs it on the bench with the PER page's
// log, and tells the window each point and the end as they come.

#include "app/BenchJobs.h"
#include "campaign/PerCampaign.h"
#include "station/Station.h"

#include <QObject>

#include <atomic>

class BenchLogSink;

class PerSweepRun final : public QObject {
    Q_OBJECT

public:
    PerSweepRun(kestran::station::Station &station, BenchJobs &bench, BenchLogSink &log,
                kestran::campaign::WallClock &wallClock, QObject *parent = nullptr);
    // Queues `plan` on the bench; `began` is told at once.
    void Start(const kestran::campaign::PerPlan &plan);
    // The sweep ends at its next wait, its point cut short.
    void Stop() { stop_ = true; }

signals:
    void began(const kestran::campaign::CampaignInfo &info, size_t points);
    void pointDone(const kestran::campaign::PerPointResult &point);
    void ended(const kestran::campaign::PerCampaignResult &result);

private:
    kestran::station::Station &station_;
    BenchJobs &bench_;
    BenchLogSink &log_;
    kestran::campaign::WallClock &wallClock_;
    std::atomic<bool> stop_{false};
};
