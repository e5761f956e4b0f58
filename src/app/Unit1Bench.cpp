// The window's side of the bench thread: clicks queue their commands there, what the
// commands hand back comes in on the window's thread, and the status bar tells what runs.

#include "app/RunStatus.h"
#include "app/Unit1.h"
#include "platform/IntegerText.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <string>

void TForm1::RunOnBench(std::function<void()> work, QString what) {
    benchJobs_.push_back(std::move(what));
    bench_.Queue([this, work = std::move(work)] {
        try {
            work();
        } catch (const kestran::platform::ConversionError &error) {
            bench_.Hand([this, text = std::string(error.what())] {
                ShowMessageInTurn(QString::fromLocal8Bit(text));
            });
        }
        bench_.Hand([this] { BenchJobDone(); });
    });
    ShowRunState();
}

void TForm1::RunCommand(const QAbstractButton &button, BenchLogSink &log,
                        std::function<void(const kestran::link::CommandContext &)> command) {
    RunOnBench(
        [context = station_.Context(log), command = std::move(command)] { command(context); },
        button.text());
}

void TForm1::WaitForBench() {
    while (BenchBusy())
        bench_.WaitUntilIdle();
}

void TForm1::BenchJobDone() {
    benchJobs_.pop_front();
    ShowRunState();
}

// One box at a time: a message that comes in while a box is open waits for it to close.
void TForm1::ShowMessageInTurn(const QString &text) {
    messageTurns_.push_back(text);
    if (messageShown_)
        return;
    messageShown_ = true;
    while (!messageTurns_.empty()) {
        const QString next = messageTurns_.front();
        messageTurns_.pop_front();
        ShowMessage(next);
    }
    messageShown_ = false;
}

bool TForm1::PerRunActive() const {
    return Timer1->isActive() || Timer2->isActive() || perStepsPending_ > 0;
}

void TForm1::ShowRunState() {
    if (runStatePending_)
        return;
    runStatePending_ = true;
    QMetaObject::invokeMethod(this, &TForm1::RefreshRunState, Qt::QueuedConnection);
}

void TForm1::RefreshRunState() {
    runStatePending_ = false;
    const QString running = benchJobs_.empty() ? QString() : benchJobs_.front();
    const auto named = std::count_if(benchJobs_.begin(), benchJobs_.end(),
                                     [](const QString &name) { return !name.isEmpty(); });
    const int waiting = static_cast<int>(named) - (running.isEmpty() ? 0 : 1);
    const bool perRun = PerRunActive();
    runStatus->Show(running, waiting, perRun ? std::optional<int>(perCycle_) : std::nullopt);

    // A click on "PER" turns its check over; the run state turns it back.
    Button9->setChecked(perRun);
    if (Button10->icon().isNull() == perRun)
        Button10->setIcon(perRun ? style()->standardIcon(QStyle::SP_MediaStop) : QIcon());
}
