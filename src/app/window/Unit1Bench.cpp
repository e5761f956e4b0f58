// The window's side of the bench thread: clicks queue their commands there, what the
// commands hand back comes in on the window's thread, and the status bar tells what runs.

#include "app/bench/LinkAnswerWatch.h"
#include "app/runs/PerPageRun.h"
#include "app/sweeps/PerSweepWindow.h"
#include "app/widgets/RunStatus.h"
#include "app/window/Unit1.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include <optional>
#include <utility>

namespace kestran::app {

std::string TForm1::CommandKind(const QAbstractButton &button) const {
    const std::pair<const QAbstractButton *, const char *> kinds[] = {
        {Button3, "swb-sp"},
        {BitBtn1, "carrier"},
        {BitBtn2, "carrier-data"},
        {BitBtn3, "rx-test"},
        {BitBtn4, "tx"},
        {BitBtn5, "tx"},
        {BitBtn6, "tx"},
        {BitBtn7, "read-rssi"},
        {BitBtn8, "set-channel"},
        {BitBtn9, "set-power"},
        {BitBtn10, "set-rf-mode"},
        {Button1, "read-rx-count"},
        {Button2, "set-gpio"},
        {CheckBox1, "pa-off"},
        {Button4, "sleep"},
        {Button5, "sleep"},
        {Button6, "sleep"},
        {Button7, "burn-id"},
        {Button8, "burn-id"},
        {Button11, "per-set-channel"},
        {Button12, "per-set-power"},
        {Button13, "per-set-rf-mode"}};
    for (const auto &[known, kind] : kinds)
        if (known == &button)
            return kind;
    return button.objectName().toStdString();
}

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
    const std::string text = button.text().remove(QLatin1Char('&')).toStdString();
    // The boards a click reaches: the DUT, or the PER page's boards (an ID burn's one).
    const std::string boards = &button == Button7          ? "tx"
                               : &button == Button8        ? "rx"
                               : &log == memo3Bench_.get() ? "tx,rx"
                                                           : "dut";
    RunOnBench(
        [this, now, command = std::move(command), putsDutToSleep, caption = button.text(),
         begun = WindowRecords::Begun{CommandKind(button), text, boards}] {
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
