// PER page handlers: ID burning, the PER run and its timers, the PER settings.

#include "app/QtText.h"
#include "app/charts/PerChart.h"
#include "app/charts/PerSummaryPanel.h"
#include "app/runs/PerPageRun.h"
#include "app/runs/PerSweepRun.h"
#include "app/runs/RxSweepRun.h"
#include "app/sweeps/PerSweepWindow.h"
#include "app/sweeps/RxSweepWindow.h"
#include "app/window/Unit1.h"
#include "results/RecordedCommands.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace kestran::app {

namespace campaign = kestran::campaign;
namespace per = kestran::per;
using kestran::link::CommandContext;

void TForm1::ConnectPerRuns() {
    perPageRun_ = new PerPageRun(station_, benchJobs_, *memo3Bench_, *wallClock_, *Timer1, *Timer2,
                                 *records_, this);
    connect(perPageRun_, &PerPageRun::started, this, [this](const campaign::PerSummary &summary) {
        perChart->Clear();
        perSummary->Show(summary, LocaleDecimalSeparator());
    });
    connect(perPageRun_, &PerPageRun::cycleSettled, this,
            [this](const campaign::CycleRow &row, const campaign::PerSummary &summary) {
                if (row.received && row.per)
                    perChart->AddCycle(*row.received, *row.per);
                else
                    perChart->AddCycleWithoutCount();
                perSummary->Show(summary, LocaleDecimalSeparator());
            });
    connect(perPageRun_, &PerPageRun::stateChanged, this, &TForm1::ShowRunState);

    perSweepRun_ =
        new PerSweepRun(station_, benchJobs_, *memo3Bench_, *wallClock_, *records_, this);
    connect(perSweepRun_, &PerSweepRun::began, perSweep, &PerSweepWindow::Began);
    connect(perSweepRun_, &PerSweepRun::began, this, [this] { sweepPointBeganMs_ = 0; });
    connect(perSweepRun_, &PerSweepRun::pointDone, perSweep, &PerSweepWindow::PointDone);
    connect(
        perSweepRun_, &PerSweepRun::pointDone, this,
        [this](const campaign::PerPointResult &point) { sweepPointBeganMs_ = point.elapsedMs; });
    connect(perSweepRun_, &PerSweepRun::cycleDone, this, &TForm1::ShowSweepCycle);
    connect(perSweepRun_, &PerSweepRun::ended, perSweep, &PerSweepWindow::Ended);
    rxSweepRun_ = new RxSweepRun(station_, benchJobs_, *memo1Bench_, *wallClock_, *records_, this);
    connect(rxSweepRun_, &RxSweepRun::began, rxSweep, &RxSweepWindow::Began);
    connect(rxSweepRun_, &RxSweepRun::pointDone, rxSweep, &RxSweepWindow::PointDone);
    connect(rxSweepRun_, &RxSweepRun::ended, rxSweep, &RxSweepWindow::Ended);
    connect(&benchJobs_, &BenchJobs::changed, this, &TForm1::ShowRunState);
    ShowPerBoards(station_.Per().BoardsSetting());
}

void TForm1::ShowPerBoards(const per::PerSetting &boards) {
    perBoards_ = boards;
    const QString text = ToQString(per::SettingText(boards));
    perSummary->ShowBoards(text);
    perChart->ShowBoards(text);
}

void TForm1::ShowSweepCycle(const per::PerSetting &boards, const campaign::CycleRow &row) {
    if (row.cycle == 1 || boards != perBoards_) {
        sweepPointCycles_.clear();
        perChart->Clear();
        ShowPerBoards(boards);
    }
    sweepPointCycles_.push_back(row);
    if (row.received && row.per)
        perChart->AddCycle(*row.received, *row.per);
    else
        perChart->AddCycleWithoutCount();
    // The point's duration as the sweep records it: from the end of the point before.
    perSummary->Show(campaign::Summarize(sweepPointCycles_, row.elapsedMs - sweepPointBeganMs_),
                     LocaleDecimalSeparator());
}

bool TForm1::PerRunActive() const {
    return perPageRun_->Active();
}

CsvTable TForm1::PerCycleTable() const {
    return perPageRun_->CycleTable();
}

void TForm1::Button7Click() {
    RunRecordedCommand(*Button7, *memo3Bench_, [](const CommandContext &c, auto &record) {
        return kestran::results::RecordedIdBurning(c.bench, c.log, per::BoardId::Tx, record);
    });
}
void TForm1::Button8Click() {
    RunRecordedCommand(*Button8, *memo3Bench_, [](const CommandContext &c, auto &record) {
        return kestran::results::RecordedIdBurning(c.bench, c.log, per::BoardId::Rx, record);
    });
}

void TForm1::Button9Click() {
    // The sweep drives the boards: a run beside it would interleave with its cycles.
    if (perSweep->Running()) {
        ShowRunState();
        ShowMessage(QStringLiteral("A PER sweep is running: stop it before starting a PER run."));
        return;
    }
    perPageRun_->Start();
}

void TForm1::Button10Click() {
    StopPerSweep();
    perPageRun_->Stop();
}

void TForm1::Timer1Timer() {
    perPageRun_->CycleDue();
}

void TForm1::Timer2Timer() {
    perPageRun_->MeterDue();
}

void TForm1::Button11Click() {
    RunCommand(*Button11, *memo3Bench_,
               [this, channel = ToStdString(Edit4->text())](const CommandContext &c) {
                   return station_.Per().SetChannel(c, channel);
               });
}

void TForm1::Button12Click() {
    RunCommand(*Button12, *memo3Bench_,
               [this, power = per::ListItem{ComboBox9->currentIndex(),
                                            ToStdString(ComboBox9->currentText())}](
                   const CommandContext &c) { return station_.Per().SetPower(c, power); });
}

void TForm1::Button13Click() {
    RunCommand(*Button13, *memo3Bench_,
               [this, mode = per::ListItem{ComboBox10->currentIndex(),
                                           ToStdString(ComboBox10->currentText())}](
                   const CommandContext &c) { return station_.Per().SetRfMode(c, mode); });
}

} // namespace kestran::app
