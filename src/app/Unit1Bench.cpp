// The window's side of the bench thread: clicks queue their commands there, what the
// commands hand back comes in on the window's thread, and the status bar tells what runs.

#include "app/LinkAnswerWatch.h"
#include "app/PerPageRun.h"
#include "app/PerSweepWindow.h"
#include "app/RunStatus.h"
#include "app/Unit1.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include <cctype>
#include <optional>

namespace {

// A click's run as the records name its kind: its caption in lower case, words joined by '-'.
std::string CommandKind(const std::string &caption) {
    std::string kind;
    for (const char c : caption)
        kind += c == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return kind;
}

} // namespace

void TForm1::RunCommand(
    const QAbstractButton &button, BenchLogSink &log,
    std::function<kestran::link::Outcome(const kestran::link::CommandContext &)> command,
    bool putsDutToSleep) {
    const kestran::link::CommandContext now = station_.Context(log);
    const std::string text = button.text().remove(QLatin1Char('&')).toStdString();
    // The boards a click reaches: the DUT, or the PER page's boards (an ID burn's one).
    const std::string boards = &button == Button7          ? "tx"
                               : &button == Button8        ? "rx"
                               : &log == memo3Bench_.get() ? "tx,rx"
                                                           : "dut";
    RunOnBench(
        [this, now, command = std::move(command), putsDutToSleep, caption = button.text(),
         begun = WindowRecords::Begun{CommandKind(text), text, boards}] {
            LinkAnswerWatch watch(now.log);
            const kestran::link::CommandContext context{
                {now.bench.adapter, commandClock_}, now.profile, now.mailbox, watch};
            records_->Run(
                begun, context,
                [&command](const kestran::link::CommandContext &recorded,
                           kestran::results::RunRecorder &) { return command(recorded); });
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
