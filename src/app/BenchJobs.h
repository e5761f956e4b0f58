#pragma once
// The window's side of the bench thread: every click's work queued there under the name the
// status bar gives it, what the work hands back taken in on the window's thread, and the
// message boxes a number that does not convert ends a job with, shown one at a time in turn.

#include "app/BenchThread.h"

#include <QObject>
#include <QString>

#include <deque>
#include <functional>

class BenchJobs final : public QObject {
    Q_OBJECT

public:
    // `showMessage` shows one modal message.
    explicit BenchJobs(std::function<void(const QString &)> showMessage, QObject *parent = nullptr);

    // Queues `work` behind the work queued before it; `what` names it in the status bar while
    // it waits and runs (empty: not named). A number field that does not convert ends the
    // work with the operator's message, shown in its turn.
    void Queue(std::function<void()> work, QString what = {});
    // From within a job: `note` runs on the window's thread, in the order handed.
    void Hand(std::function<void()> note) { thread_.Hand(std::move(note)); }
    BenchThread &Thread() { return thread_; }

    // Work queued or running, or what it handed back not yet taken in.
    bool Busy() const { return !names_.empty(); }
    // The names of the jobs not yet done, the one running first.
    const std::deque<QString> &Names() const { return names_; }
    // Blocks until the bench has run everything queued and the window has taken in what it
    // handed back. For tests and benchmarks: the window itself never waits for the bench.
    void WaitUntilIdle();

signals:
    // A job was queued or is done.
    void changed();

private:
    void JobDone();
    void ShowMessageInTurn(const QString &text);

    std::function<void(const QString &)> showMessage_;
    std::deque<QString> names_;
    std::deque<QString> messageTurns_;
    bool messageShown_ = false;
    // Last: it goes first, finishing its job in progress while the rest still stands.
    BenchThread thread_;
};
