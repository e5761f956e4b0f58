#pragma once
// The window's side of the bench thread: every click's work queued there under the name the
// status bar gives it, what the work hands back taken in on the window's thread, and the
// message boxes a number that does not convert ends a job with, shown one at a time in turn.
// The operator can stop it all: the job under way ends at its next wait, the clicks queued
// behind it are dropped, and each page log says what was not run.

#include "app/bench/BenchThread.h"
#include "log/LogSink.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>

namespace kestran::app {

class BenchJobs final : public QObject {
    Q_OBJECT

public:
    // `showMessage` shows one modal message.
    explicit BenchJobs(std::function<void(const QString &)> showMessage, QObject *parent = nullptr);

    // Queues `work` behind the work queued before it. `what` names it in the status bar while
    // it waits and runs; an unnamed job is the window's own bookkeeping, never dropped. A
    // named job that StopAll drops or stops says so in `pageLog` (the page's log as the bench
    // writes it). A number field that does not convert ends the work with the operator's
    // message, shown in its turn.
    void Queue(std::function<void()> work, QString what = {},
               kestran::log::LogSink *pageLog = nullptr);
    // From within a job: `note` runs on the window's thread, in the order handed.
    void Hand(std::function<void()> note) { thread_.Hand(std::move(note)); }
    BenchThread &Thread() { return thread_; }

    // The named job under way ends at its next wait (a clock that asks StopRequested throws
    // platform::StopRequested there) and the named jobs queued so far never begin.
    void StopAll();
    // On the bench thread: whether the job running there was stopped.
    bool StopRequested() const { return running_.load() < dropBefore_.load(); }

    // Work queued or running, or what it handed back not yet taken in.
    bool Busy() const { return pending_ > 0; }
    // The named job running or next to run, empty for none; the named jobs behind it.
    QString Running() const;
    QStringList Waiting() const;
    // Blocks until the bench has run everything queued and the window has taken in what it
    // handed back. For tests and benchmarks: the window itself never waits for the bench.
    void WaitUntilIdle();

signals:
    // A job was queued, stopped or is done.
    void changed();

private:
    struct Job {
        uint64_t id;
        QString name;
    };
    void RunJob(uint64_t id, const QString &what, kestran::log::LogSink *pageLog,
                const std::function<void()> &work);
    void JobDone(uint64_t id);
    void ShowMessageInTurn(const QString &text);

    std::function<void(const QString &)> showMessage_;
    // The jobs the status bar names, oldest (the one running) first.
    std::deque<Job> jobs_;
    int pending_ = 0; // queued and not yet done, dropped ones too
    uint64_t nextId_ = 1;
    // Named jobs below this id are stopped or dropped.
    std::atomic<uint64_t> dropBefore_{0};
    std::atomic<uint64_t> running_{UINT64_MAX}; // the named job on the bench
    std::deque<QString> messageTurns_;
    bool messageShown_ = false;
    // Last: it goes first, finishing its job in progress while the rest still stands.
    BenchThread thread_;
};

} // namespace kestran::app
