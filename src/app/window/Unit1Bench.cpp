// The window's side of the bench thread: clicks queue their commands there, what the
// commands hand back comes in on the window's thread, and the status bar tells what runs.

#include "app/bench/LinkAnswerWatch.h"
#include "app/runs/PerPageRun.h"
#include "app/sweeps/PerSweepWindow.h"
#include "app/widgets/RunStatus.h"
#include "app/window/Unit1.h"
#include "station/Commands.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include <optional>
#include <string_view>
#include <utility>

namespace kestran::app {

namespace {

// What a click's run begins as: the runner's command the button runs, under the runner's
// name and with the boards the runner's run of it reaches, and the button's text.
WindowRecords::Begun BegunOf(const QAbstractButton &button) {
    const std::string control = button.objectName().toStdString();
    const std::optional<kestran::station::ControlCommand> known =
        kestran::station::CommandOfControl(control);
    const std::string kind = known ? std::string(known->command.name) : control;
    const std::string_view argument = known ? known->control.argument : std::string_view();
    return {kind, button.text().remove(QLatin1Char('&')).toStdString(),
            kestran::station::BoardsOf(kind, argument)};
}

} // namespace

void TForm1::RunCommand(
    const QAbstractButton &button, BenchLogSink &log,
    std::function<kestran::link::Outcome(const kestran::link::CommandContext &)> command,
    bool putsDutToSleep) {
    RunRecordedCommand(
        button, log,
        [command = std::move(command)](const kestran::link::CommandContext &context,
                                       kestran::results::RunRecorder &) {
            return command(context);
        },
        putsDutToSleep);
}

void TForm1::RunRecordedCommand(const QAbstractButton &button, BenchLogSink &log,
                                WindowRecords::Command command, bool putsDutToSleep) {
    const kestran::link::CommandContext now = station_.Context(log);
    RunOnBench(
        [this, now, command = std::move(command), putsDutToSleep, caption = button.text(),
         begun = BegunOf(button)] {
            LinkAnswerWatch watch(now.log);
            const kestran::link::CommandContext context{
                {now.bench.adapter, commandClock_}, now.profile, now.mailbox, watch};
            records_->Run(begun, context, command);
            // Any command may have set the PER boards, or reset them; one the DUT answered
            // tells whether it sleeps now.
            benchJobs_.Hand(
                [this, boards = station_.Per().BoardsSetting(),
                 asleep = watch.Answered() ? std::optional<bool>(putsDutToSleep) : std::nullopt,
                 caption] {
                    ShowPerBoards(boards);
                    if (asleep)
                        ShowDutAsleep(*asleep ? caption : QString());
                });
        },
        button.text(), &log);
}

void TForm1::ShowDutAsleep(const QString &sleep) {
    dutAsleep_->setText(sleep.isEmpty()
                            ? QString()
                            : QStringLiteral("DUT asleep (%1): it answers once woken").arg(sleep));
    // Whole, however narrow the screen: the status bar's messages give way to it.
    dutAsleep_->setMinimumWidth(dutAsleep_->sizeHint().width());
    dutAsleep_->setVisible(!sleep.isEmpty());
}

void TForm1::StopAll() {
    benchJobs_.StopAll();
    StopPerSweep();
    StopRxSweep();
    if (PerRunActive())
        perPageRun_->Stop();
}

void TForm1::ShowRunState() {
    if (runStatePending_)
        return;
    runStatePending_ = true;
    QMetaObject::invokeMethod(this, &TForm1::RefreshRunState, Qt::QueuedConnection);
}

void TForm1::RefreshRunState() {
    runStatePending_ = false;
    const bool perRun = PerRunActive();
    RunStatus::State state{.running = benchJobs_.Running(), .waiting = benchJobs_.Waiting()};
    if (perRun)
        state.perCycle = perPageRun_->Cycle();
    if (perSweep->Running())
        state.sweep = perSweep->status->text();
    runStatus->Show(state);

    // A click on "PER" turns its check over; the run state turns it back.
    Button9->setChecked(perRun);
    if (Button10->icon().isNull() == perRun)
        Button10->setIcon(perRun ? style()->standardIcon(QStyle::SP_MediaStop) : QIcon());
}

} // namespace kestran::app
