// The window's side of the bench thread: clicks queue their commands there, what the
// commands hand back comes in on the window's thread, and the status bar tells what runs.

#include "app/PerPageRun.h"
#include "app/RunStatus.h"
#include "app/Unit1.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <string>

void TForm1::RunCommand(const QAbstractButton &button, BenchLogSink &log,
                        std::function<void(const kestran::link::CommandContext &)> command) {
    RunOnBench(
        [context = station_.Context(log), command = std::move(command)] { command(context); },
        button.text());
}

void TForm1::ShowRunState() {
    if (runStatePending_)
        return;
    runStatePending_ = true;
    QMetaObject::invokeMethod(this, &TForm1::RefreshRunState, Qt::QueuedConnection);
}

void TForm1::RefreshRunState() {
    runStatePending_ = false;
    const std::deque<QString> &jobs = benchJobs_.Names();
    const QString running = jobs.empty() ? QString() : jobs.front();
    const auto named = std::count_if(jobs.begin(), jobs.end(),
                                     [](const QString &name) { return !name.isEmpty(); });
    const int waiting = static_cast<int>(named) - (running.isEmpty() ? 0 : 1);
    const bool perRun = PerRunActive();
    runStatus->Show(running, waiting,
                    perRun ? std::optional<int>(perPageRun_->Cycle()) : std::nullopt);

    // A click on "PER" turns its check over; the run state turns it back.
    Button9->setChecked(perRun);
    if (Button10->icon().isNull() == perRun)
        Button10->setIcon(perRun ? style()->standardIcon(QStyle::SP_MediaStop) : QIcon());
}
