#pragma once
// The PER page's run: "PER", "Stop" and the two timers' steps, each run on the bench in its
// turn, and the run's cycles as they settle. The page's handlers call it in one line; it tells
// the window what changed.

#include "app/bench/BenchJobs.h"
#include "app/bench/WindowRecords.h"
#include "app/charts/ChartSaving.h"
#include "campaign/CycleRecorder.h"
#include "campaign/PerSummary.h"
#include "campaign/Rig.h"
#include "station/Station.h"

#include <QObject>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QTimer;

namespace kestran::app {

class BenchLogSink;

class PerPageRun final : public QObject {
    Q_OBJECT

public:
    // `timer1` and `timer2` are the page's Timer1 (cycle start) and Timer2 (meter); their
    // timeouts go to CycleDue and MeterDue. Lines go to `log`, the PER page's.
    // The run is recorded in `records` from "PER" to its Stop or its failure.
    PerPageRun(kestran::station::Station &station, BenchJobs &bench, BenchLogSink &log,
               kestran::campaign::WallClock &wallClock, QTimer &timer1, QTimer &timer2,
               WindowRecords &records, QObject *parent = nullptr);

    // "PER": opens and probes both boards, then the cycles run. A press that fails leaves
    // the last run's figures.
    void Start();
    // "Stop": the step under way on the bench ends as it would; no step queued before now
    // begins.
    void Stop();
    // Timer1: the cycle start. It disables its timer at once, as it always did.
    void CycleDue();
    // Timer2: the meter keeps its period while the count rises. A tick that comes while the
    // last one is still on its way is let pass, as a timer that fires again before it is
    // served fires once.
    void MeterDue();

    // One of the timers runs or one of the run's steps is on its way.
    bool Active() const;
    // Cycles started since the last press of "PER".
    int Cycle() const { return cycle_; }
    // One kPerCycleHeader row for each complete cycle of the run.
    CsvTable CycleTable() const;

signals:
    // A press of "PER" opened both boards: the figures start afresh.
    void started(const kestran::campaign::PerSummary &summary);
    void cycleSettled(const kestran::campaign::CycleRow &row,
                      const kestran::campaign::PerSummary &summary);
    // Active() or Cycle() may have changed.
    void stateChanged();

private:
    enum class Step { Start, CycleStart, MeterTick };
    // What a step hands back to the window.
    struct Report {
        kestran::per::TimerStates timers;
        // A start that opened and probed both boards: the new run's beginning.
        std::optional<kestran::campaign::CampaignInfo> started;
        // The cycle that settled, under the setting the boards had.
        std::optional<std::pair<kestran::per::PerSetting, kestran::campaign::CycleRow>> cycle;
        kestran::campaign::PerSummary summary;
    };

    void Queue(Step step);
    Report RunOnBench(Step step, const kestran::link::CommandContext &context, char separator,
                      const std::string &profile);
    // The bench thread's: the figures of the run as its record ends, as the runner's PER run
    // ends with them (its PER, its duration); nothing while no run is recorded.
    void RecordFigures();
    void Done(uint64_t run, Step step, const Report &report);
    void ApplyTimers(kestran::per::TimerStates states);

    kestran::station::Station &station_;
    BenchJobs &bench_;
    BenchLogSink &log_;
    kestran::campaign::WallClock &wallClock_;
    QTimer &timer1_;
    QTimer &timer2_;
    WindowRecords &records_;
    // Stop begins a new run number: steps of an older run do not begin, and what a step
    // under way at the Stop hands back is not heeded.
    std::atomic<uint64_t> run_{0};
    int stepsPending_ = 0; // of the current run number
    int cycle_ = 0;
    bool meterTickPending_ = false;
    // The bench thread's record of the run: its cycles as they settle.
    std::unique_ptr<kestran::campaign::CycleRecorder> recorder_;
    // The window's copy, for saving: the run's beginning and its cycles.
    kestran::campaign::CampaignInfo info_;
    std::vector<std::pair<kestran::per::PerSetting, kestran::campaign::CycleRow>> cycles_;
};

} // namespace kestran::app
