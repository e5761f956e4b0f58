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
        runBoards_ = perBoards_;
        boardsChangedFromCycle_ = 0;
        ShowPerBoards(perBoards_);
        perSummary->Show(summary, LocaleDecimalSeparator());
    });
    connect(perPageRun_, &PerPageRun::cycleSettled, this, &TForm1::ShowPerCycle);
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
    connect(rxSweepRun_, &RxSweepRun::dutAnswered, this, [this] { ShowDutAsleep({}); });
    connect(&benchJobs_, &BenchJobs::changed, this, &TForm1::ShowRunState);
    ShowPerBoards(station_.Per().BoardsSetting());
}

// A setting changed during the page's run is marked where it changed; the run is not
// relabelled as if all of it had been on the new one.
void TForm1::ShowPerBoards(const per::PerSetting &boards) {
    if (PerRunActive() && perChart->Cycles() == 0) {
        runBoards_ = boards; // set before its first cycle: the run's own setting
    } else if (PerRunActive() && boards != perBoards_) {
        perChart->MarkSettingChange();
        boardsChangedFromCycle_ = perChart->Cycles() + 1;
    }
    perBoards_ = boards;
    const QString text = boardsChangedFromCycle_ > 0 && boards != runBoards_
                             ? ToQString(per::SettingChangeText(runBoards_, boards)) +
                                   QStringLiteral(" from cycle %1").arg(boardsChangedFromCycle_)
                             : ToQString(per::SettingText(boards));
    perSummary->ShowBoards(text);
    perChart->ShowBoards(text);
}

void TForm1::ShowSweepCycle(const per::PerSetting &boards, const campaign::CycleRow &row) {
    if (row.cycle == 1 || boards != perBoards_) {
        sweepPointCycles_.clear();
        perChart->Clear();
        boardsChangedFromCycle_ = 0;
        ShowPerBoards(boards);
    }
    sweepPointCycles_.push_back(row);
    // The point's duration as the sweep records it: from the end of the point before.
    ShowPerCycle(row, campaign::Summarize(sweepPointCycles_, row.elapsedMs - sweepPointBeganMs_));
}

void TForm1::ShowPerCycle(const campaign::CycleRow &row, const campaign::PerSummary &summary) {
    perChart->AddCycle(row);
    perSummary->Show(summary, LocaleDecimalSeparator());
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
    NoteChannelByte(Edit4->text());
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
