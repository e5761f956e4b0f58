#include "app/bench/BenchJobs.h"

#include "app/QtText.h"
#include "log/LogBlocks.h"
#include "platform/IntegerText.h"
#include "platform/StoppableClock.h"

#include <algorithm>
#include <string>

namespace kestran::app {

BenchJobs::BenchJobs(std::function<void(const QString &)> showMessage, QObject *parent)
    : QObject(parent), showMessage_(std::move(showMessage)), thread_([this] {
          QMetaObject::invokeMethod(
              this, [this] { thread_.DeliverNotes(true); }, Qt::QueuedConnection);
      }) {}

void BenchJobs::Queue(std::function<void()> work, QString what, kestran::log::LogSink *pageLog) {
    const uint64_t id = nextId_++;
    jobs_.push_back({id, what});
    ++pending_;
    thread_.Queue([this, id, what = std::move(what), pageLog, work = std::move(work)] {
        RunJob(id, what, pageLog, work);
        thread_.Hand([this, id] { JobDone(id); });
    });
    emit changed();
}

void BenchJobs::RunJob(uint64_t id, const QString &what, kestran::log::LogSink *pageLog,
                       const std::function<void()> &work) {
    namespace log = kestran::log;
    const bool named = !what.isEmpty();
    if (named && id < dropBefore_) {
        if (pageLog)
            log::AddStepBlock(*pageLog, "@ Not run, stopped: " + ToStdString(what));
        return;
    }
    running_ = named ? id : UINT64_MAX;
    try {
        work();
    } catch (const kestran::platform::ConversionError &error) {
        thread_.Hand([this, text = std::string(error.what())] {
            ShowMessageInTurn(QString::fromLocal8Bit(text));
        });
    } catch (const kestran::platform::StopRequested &) {
        if (pageLog)
            log::AddStepBlock(*pageLog, "@ Stopped: " + ToStdString(what));
    }
    running_ = UINT64_MAX;
}

void BenchJobs::StopAll() {
    dropBefore_ = nextId_;
    // What was dropped leaves the status bar now; the job under way stays until it ends.
    if (!jobs_.empty())
        std::erase_if(jobs_, [front = jobs_.front().id](const Job &job) {
            return job.id != front && !job.name.isEmpty();
        });
    emit changed();
}

QString BenchJobs::Running() const {
    return jobs_.empty() ? QString() : jobs_.front().name;
}

QStringList BenchJobs::Waiting() const {
    QStringList names;
    for (size_t i = 1; i < jobs_.size(); ++i)
        if (!jobs_[i].name.isEmpty())
            names << jobs_[i].name;
    return names;
}

void BenchJobs::WaitUntilIdle() {
    while (Busy())
        thread_.WaitUntilIdle();
}

void BenchJobs::JobDone(uint64_t id) {
    --pending_;
    std::erase_if(jobs_, [id](const Job &job) { return job.id == id; });
    emit changed();
}

// One box at a time: a message that comes in while a box is open waits for it to close.
void BenchJobs::ShowMessageInTurn(const QString &text) {
    messageTurns_.push_back(text);
    if (messageShown_)
        return;
    messageShown_ = true;
    while (!messageTurns_.empty()) {
        const QString next = messageTurns_.front();
        messageTurns_.pop_front();
        showMessage_(next);
    }
    messageShown_ = false;
}

} // namespace kestran::app
