#pragma once
// What a campaign run from the window needs, whatever it sweeps: the station and the bench
// jobs it runs in, the page log it writes to, the calendar clock that stamps it, and a stop
// that ends it at its next wait.

#include "app/bench/BenchJobs.h"
#include "campaign/Rig.h"
#include "station/Station.h"

#include <QObject>

#include <atomic>

namespace kestran::app {

class BenchLogSink;

class BenchCampaign : public QObject {
public:
    BenchCampaign(kestran::station::Station &station, BenchJobs &bench, BenchLogSink &log,
                  kestran::campaign::WallClock &wallClock, QObject *parent)
        : QObject(parent), station_(station), bench_(bench), log_(log), wallClock_(wallClock) {}
    // The campaign ends at its next wait.
    void Stop() { stop_ = true; }

protected:
    kestran::station::Station &station_;
    BenchJobs &bench_;
    BenchLogSink &log_;
    kestran::campaign::WallClock &wallClock_;
    std::atomic<bool> stop_{false};
};

} // namespace kestran::app
