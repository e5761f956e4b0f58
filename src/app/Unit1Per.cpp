// PER page handlers: ID burning, the PER run and its timers, the PER settings.

#include "app/PerChart.h"
#include "app/QtText.h"
#include "app/Unit1.h"
#include "per/IdBurning.h"
#include "per/PerSettings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>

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

char LocaleDecimalSeparator() {
    const QString point = QLocale().decimalPoint();
    return point.size() == 1 && point.at(0).unicode() < 0x80 ? point.at(0).toLatin1() : '.';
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
    ++perStepsPending_;
    RunOnBench([this, step, run, context, separator] {
        // A "PER" click is a command and runs whatever came after it; a timer's step does
        // not begin after a Stop.
        if (step != PerStep::Start && run != perRun_)
            return;
        per::PerRun &perRun = station_.Per();
        std::optional<int32_t> settled;
        bool started = false;
        switch (step) {
        case PerStep::Start:
            started = perRun.Start(context).outcome.Ok();
            break;
        case PerStep::CycleStart:
            perRun.CycleStart(context);
            break;
        case PerStep::MeterTick:
            perRun.MeterTick(context, separator);
            if (perRun.LastTickSettled())
                settled = perRun.LastRxCount();
            break;
        }
        bench_.Hand([this, run, step, timers = perRun.Timers(), settled, started] {
            PerStepDone(run, step, timers, settled, started);
        });
    });
}

void TForm1::PerStepDone(uint64_t run, PerStep step, per::TimerStates timers,
                         std::optional<int32_t> settledCount, bool started) {
    if (run != perRun_)
        return; // Stop came meanwhile
    --perStepsPending_;
    if (started) {
        perChart->Clear();
        perCycle_ = 0;
    }
    if (step == PerStep::MeterTick)
        meterTickPending_ = false;
    ApplyTimers(*this, timers);
    if (settledCount)
        perChart->AddCycle(*settledCount, per::PacketErrorRate(*settledCount));
    ShowRunState();
}

void TForm1::Button11Click() {
    RunCommand(*Button11, *memo3Bench_,
               [this, channel = ToStdString(Edit4->text())](const CommandContext &c) {
                   per::SetPerChannel(c, station_.Per().Boards(), channel);
               });
}

void TForm1::Button12Click() {
    RunCommand(*Button12, *memo3Bench_,
               [this, index = ComboBox9->currentIndex(),
                name = ToStdString(ComboBox9->currentText())](const CommandContext &c) {
                   per::SetPerPower(c, station_.Per().Boards(), index, name);
               });
}

void TForm1::Button13Click() {
    RunCommand(*Button13, *memo3Bench_,
               [this, index = ComboBox10->currentIndex(),
                name = ToStdString(ComboBox10->currentText())](const CommandContext &c) {
                   per::SetPerRfMode(c, station_.Per().Boards(), index, name);
               });
}
