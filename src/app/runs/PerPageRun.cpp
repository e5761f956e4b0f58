/*
 * Drives a PER run as a chain of short bench jobs, one for the start and one for each timer step.
 * Queue() sends a step to the bench, RunOnBench() does it and gathers a Report, and Done() takes
 * the report back, sets the two timers from it and emits the signals. Each step carries the value
 * run_ had when it was queued; Stop() raises run_, so late steps and reports can be told apart and
 * dropped. The bench jobs work on recorder_, while Done() keeps the cycles for the saved table.
 */
#include "app/runs/PerPageRun.h"

#include "app/QtText.h"
#include "app/bench/BenchLogSink.h"
#include "campaign/CsvTables.h"

#include <QTimer>

namespace kestran::app {

namespace campaign = kestran::campaign;
namespace per = kestran::per;
using kestran::link::CommandContext;

namespace {

// Enabling a running timer leaves its interval running, as the PER cycle expects.
void SetEnabled(QTimer &timer, bool enabled) {
    if (!enabled)
        timer.stop();
    else if (!timer.isActive())
        timer.start();
}

} // namespace

// The station, log, clock, timers and records are held by reference and must outlive this object
// and its queued jobs.
PerPageRun::PerPageRun(kestran::station::Station &station, BenchJobs &bench, BenchLogSink &log,
                       campaign::WallClock &wallClock, QTimer &timer1, QTimer &timer2,
                       WindowRecords &records, QObject *parent)
    : QObject(parent), station_(station), bench_(bench), log_(log), wallClock_(wallClock),
      timer1_(timer1), timer2_(timer2), records_(records) {}

void PerPageRun::Start() {
    Queue(Step::Start);
}

void PerPageRun::Stop() {
    // Makes every report still on its way stale. Done() returns before it counts those down, so
    // the pending count and the tick flag are reset here.
    ++run_;
    stepsPending_ = 0;
    meterTickPending_ = false;
    ApplyTimers({});
    // Stopping the run is itself a bench job, so it does not cut into a step in progress. The
    // figures go in before EndPerRun(), because RecordFigures() needs the record open.
    bench_.Queue([this] {
        station_.Per().Stop();
        RecordFigures();
        records_.EndPerRun(kestran::results::RunOutcome::Interrupted, "Stop pressed",
                           kestran::link::Failure::Interrupted);
    });
    emit stateChanged();
}

void PerPageRun::CycleDue() {
    // Keeps the timer from firing again while the step waits; Done() restarts it if the run asks
    // for that.
    timer1_.stop();
    ++cycle_;
    Queue(Step::CycleStart);
}

void PerPageRun::MeterDue() {
    // A tick that comes while another is pending is dropped, so a slow bench does not gather a
    // backlog of them.
    if (meterTickPending_)
        return;
    meterTickPending_ = true;
    Queue(Step::MeterTick);
}

// Pending steps count as well: after CycleDue() stops timer1, the queued step may be all that
// shows the run is going on.
bool PerPageRun::Active() const {
    return timer1_.isActive() || timer2_.isActive() || stepsPending_ > 0;
}

void PerPageRun::Queue(Step step) {
    const uint64_t run = run_;
    const CommandContext context = station_.Context(log_);
    const char separator = LocaleDecimalSeparator();
    // The chip's name and the separator are taken now, so a choice changed while the step waits
    // does not affect it. With no chip selected the index is negative and the name stays empty.
    const int chip = station_.SelectedIndex();
    std::string profile = chip < 0 ? std::string() : station_.ChipNames().at(chip);
    ++stepsPending_;
    // A "PER" click is a command: the page's Stop after it lets it run, the status bar's
    // drops it with the other clicks. A timer's step does not begin after a Stop.
    const bool click = step == Step::Start;
    bench_.Queue(
        [this, step, run, context, separator, profile = std::move(profile)] {
            if (step != Step::Start && run != run_)
                return;
            // The step runs right here, while the capture is being built; only the finished report
            // travels to Done().
            bench_.Hand([this, run, step, report = RunOnBench(step, context, separator, profile)] {
                Done(run, step, report);
            });
        },
        click ? QStringLiteral("PER") : QString(), click ? &log_ : nullptr);
    emit stateChanged();
}

PerPageRun::Report PerPageRun::RunOnBench(Step step, const CommandContext &page, char separator,
                                          const std::string &profile) {
    per::PerRun &perRun = station_.Per();
    if (step == Step::Start) {
        // Must come before the reset, as the old run's figures are in recorder_.
        RecordFigures(); // of a run that PER pressed again ends
        recorder_.reset();
        records_.BeginPerRun({"per", "PER", "tx,rx"});
    }
    // The run's lines go to its record too; a page command's between its steps do not.
    WindowRecords::Tee log(page.log, records_.PerRun());
    const CommandContext context{page.bench, page.profile, page.mailbox, log};
    Report report;
    switch (step) {
    case Step::Start: {
        // The run's time counts from before its start, as a campaign's does.
        auto recorder = std::make_unique<campaign::CycleRecorder>(wallClock_, context.bench.clock);
        const campaign::CampaignInfo info{profile, wallClock_.Now(), records_.AdapterText()};
        // The recorder stays local until the start succeeds. After a failed start recorder_ is
        // null, so no figures are written, and the record is closed with the reason.
        const kestran::link::Outcome started = perRun.Start(context).outcome;
        if (started.Ok()) {
            recorder_ = std::move(recorder);
            report.started = info;
        } else {
            records_.EndPerRun(kestran::results::RunOutcome::Failed,
                               std::string(kestran::link::FailureText(started.Why())),
                               started.Why());
        }
        break;
    }
    case Step::CycleStart:
        perRun.CycleStart(context);
        break;
    case Step::MeterTick:
        perRun.MeterTick(context, separator);
        // A tick that neither settled a cycle nor ended without a count leaves report.cycle empty,
        // and no cycle is added or announced.
        if (perRun.LastTickSettled() && recorder_)
            report.cycle.emplace(perRun.BoardsSetting(), recorder_->Settled(perRun.LastRxCount()));
        else if (perRun.LastTickWithoutCount() && recorder_)
            report.cycle.emplace(perRun.BoardsSetting(), recorder_->WithoutCount());
        if (report.cycle)
            records_.PerRun().Cycle(report.cycle->second);
        break;
    }
    report.timers = perRun.Timers();
    // Both timers off: the run stopped itself, as a board that failed stops it.
    if (!report.timers.timer1 && !report.timers.timer2) {
        RecordFigures();
        records_.EndPerRun(kestran::results::RunOutcome::Failed, "the PER run stopped",
                           kestran::link::Failure::None);
    }
    records_.TellFailure(page.log);
    if (recorder_)
        report.summary = recorder_->Summary();
    return report;
}

void PerPageRun::RecordFigures() {
    // Does nothing without an open record and a recorder, so each way of ending a run can call it
    // without asking first.
    if (!records_.PerRunOpen() || !recorder_)
        return;
    // The cycles are left empty because each was already given to the record as it settled.
    records_.PerRun().PerPoint({.setting = station_.Per().BoardsSetting(),
                                .cycles = {},
                                .summary = recorder_->Summary(),
                                .time = wallClock_.Now(),
                                .elapsedMs = recorder_->ElapsedMs()});
}

void PerPageRun::Done(uint64_t run, Step step, const Report &report) {
    // For example, a start queued with run_ at 4 and followed by Stop reports 4 against 5 and is
    // dropped. The pending count must stay untouched then, as it now counts only steps queued
    // after the Stop.
    if (run != run_)
        return; // Stop came meanwhile
    --stepsPending_;
    if (report.started) {
        cycle_ = 0;
        info_ = *report.started;
        cycles_.clear();
        emit started(report.summary);
    }
    if (step == Step::MeterTick)
        meterTickPending_ = false;
    ApplyTimers(report.timers);
    if (report.cycle) {
        // Stored before the signal, so a listener that asks for CycleTable() finds this cycle in
        // it.
        cycles_.push_back(*report.cycle);
        emit cycleSettled(report.cycle->second, report.summary);
    }
    emit stateChanged();
}

void PerPageRun::ApplyTimers(per::TimerStates states) {
    SetEnabled(timer1_, states.timer1);
    SetEnabled(timer2_, states.timer2);
}

// The cycles stay after a Stop and are cleared only when another run has started, so an ended run
// can still be saved.
CsvTable PerPageRun::CycleTable() const {
    CsvTable table{std::string(campaign::kPerCycleHeader), {}};
    for (const auto &[setting, row] : cycles_)
        table.rows.push_back(campaign::PerCycleRow(info_, setting, row));
    return table;
}

} // namespace kestran::app
