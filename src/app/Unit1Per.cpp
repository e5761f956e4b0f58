// PER page handlers: ID burning, the PER run and its timers, the PER settings.

#include "app/ChartSaving.h"
#include "app/PerChart.h"
#include "app/PerSummaryPanel.h"
#include "app/QtText.h"
#include "app/Unit1.h"
#include "campaign/CsvTables.h"
#include "per/IdBurning.h"
#include "per/PerSettings.h"
#include "platform/IntegerText.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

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

void ApplyTimers(TForm1 &form, per::TimerStates states) {
    SetEnabled(*form.Timer1, states.timer1);
    SetEnabled(*form.Timer2, states.timer2);
}

} // namespace

void TForm1::Button7Click() {
    RunCommand(*Button7, *memo3Bench_,
               [](const CommandContext &c) { per::IdBurning(c.bench, c.log, per::BoardId::Tx); });
}
void TForm1::Button8Click() {
    RunCommand(*Button8, *memo3Bench_,
               [](const CommandContext &c) { per::IdBurning(c.bench, c.log, per::BoardId::Rx); });
}

// Each run that starts gets a fresh chart (when its start is done); a press that fails
// leaves the last run's.
void TForm1::Button9Click() {
    RunPerStep(PerStep::Start);
}

// The step under way on the bench ends as it would; no step queued before now begins.
void TForm1::Button10Click() {
    StopPerSweep();
    ++perRun_;
    perStepsPending_ = 0;
    meterTickPending_ = false;
    ApplyTimers(*this, {});
    RunOnBench([this] { station_.Per().Stop(); });
}

// The cycle start disables its timer at once, as it always did; the meter keeps its period
// while the count rises. A tick that comes while the last one is still on its way is let
// pass, as a timer that fires again before it is served fires once.
void TForm1::Timer1Timer() {
    Timer1->stop();
    ++perCycle_;
    RunPerStep(PerStep::CycleStart);
}

void TForm1::Timer2Timer() {
    if (meterTickPending_)
        return;
    meterTickPending_ = true;
    RunPerStep(PerStep::MeterTick);
}

void TForm1::RunPerStep(PerStep step) {
    const uint64_t run = perRun_;
    const CommandContext context = station_.Context(*memo3Bench_);
    const char separator = LocaleDecimalSeparator();
    const int chip = station_.SelectedIndex();
    std::string profile = chip < 0 ? std::string() : station_.ChipNames().at(chip);
    ++perStepsPending_;
    RunOnBench([this, step, run, context, separator, profile = std::move(profile)] {
        // A "PER" click is a command and runs whatever came after it; a timer's step does
        // not begin after a Stop.
        if (step != PerStep::Start && run != perRun_)
            return;
        bench_.Hand(
            [this, run, step, report = RunPerStepOnBench(step, context, separator, profile)] {
                PerStepDone(run, step, report);
            });
    });
}

TForm1::PerStepReport TForm1::RunPerStepOnBench(PerStep step, const CommandContext &context,
                                                char separator, const std::string &profile) {
    per::PerRun &perRun = station_.Per();
    PerStepReport report;
    switch (step) {
    case PerStep::Start: {
        // The run's time counts from before its start, as a campaign's does.
        auto recorder = std::make_unique<campaign::CycleRecorder>(*wallClock_, context.bench.clock);
        const campaign::CampaignInfo info{profile, wallClock_->Now()};
        if (perRun.Start(context).outcome.Ok()) {
            perRecorder_ = std::move(recorder);
            report.started = info;
        }
        break;
    }
    case PerStep::CycleStart:
        perRun.CycleStart(context);
        break;
    case PerStep::MeterTick:
        perRun.MeterTick(context, separator);
        if (perRun.LastTickSettled() && perRecorder_)
            report.cycle.emplace(station_.PerBoardsSetting(),
                                 perRecorder_->Settled(perRun.LastRxCount()));
        break;
    }
    report.timers = perRun.Timers();
    if (perRecorder_)
        report.summary = perRecorder_->Summary();
    return report;
}

void TForm1::PerStepDone(uint64_t run, PerStep step, const PerStepReport &report) {
    if (run != perRun_)
        return; // Stop came meanwhile
    --perStepsPending_;
    if (report.started) {
        perChart->Clear();
        perCycle_ = 0;
        perInfo_ = *report.started;
        perCycles_.clear();
        perSummary->Show(report.summary, LocaleDecimalSeparator());
    }
    if (step == PerStep::MeterTick)
        meterTickPending_ = false;
    ApplyTimers(*this, report.timers);
    if (report.cycle) {
        const campaign::CycleRow &row = report.cycle->second;
        perCycles_.push_back(*report.cycle);
        if (row.received && row.per)
            perChart->AddCycle(*row.received, *row.per);
        perSummary->Show(report.summary, LocaleDecimalSeparator());
    }
    ShowRunState();
}

CsvTable TForm1::PerCycleTable() const {
    CsvTable table{std::string(campaign::kPerCycleHeader), {}};
    for (const auto &[setting, row] : perCycles_)
        table.rows.push_back(campaign::PerCycleRow(perInfo_, setting, row));
    return table;
}

void TForm1::Button11Click() {
    RunCommand(*Button11, *memo3Bench_,
               [this, channel = ToStdString(Edit4->text())](const CommandContext &c) {
                   if (per::SetPerChannel(c, station_.Per().Boards(), channel).Ok())
                       station_.PerSettingApplied(
                           {.channelMhz = kestran::platform::StrToInt(channel)});
               });
}

void TForm1::Button12Click() {
    RunCommand(*Button12, *memo3Bench_,
               [this, index = ComboBox9->currentIndex(),
                name = ToStdString(ComboBox9->currentText())](const CommandContext &c) {
                   if (per::SetPerPower(c, station_.Per().Boards(), index, name).Ok())
                       station_.PerSettingApplied({.power = campaign::ListItem{index, name}});
               });
}

void TForm1::Button13Click() {
    RunCommand(*Button13, *memo3Bench_,
               [this, index = ComboBox10->currentIndex(),
                name = ToStdString(ComboBox10->currentText())](const CommandContext &c) {
                   if (per::SetPerRfMode(c, station_.Per().Boards(), index, name).Ok())
                       station_.PerSettingApplied({.mode = campaign::ListItem{index, name}});
               });
}
