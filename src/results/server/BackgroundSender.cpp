/*
 * Runs one worker thread that waits for an ended run, a retry time or a stop, and then sends what
 * is unsent. Callers only set ended_ or stopping_ under mutex_ and wake the thread, so they don't
 * wait for the network. Each try leaves its outcome in state_, and while that is not empty Loop
 * retries on a timer.
 */
#include "results/server/BackgroundSender.h"

#include "results/StoreError.h"
#include "results/server/ServerSync.h"
#include "results/store/RunStore.h"

#include <chrono>

namespace kestran::results {

// The thread starts in the initializer list, so thread_ must stay the last member: Loop uses
// members declared before it.
BackgroundSender::BackgroundSender(std::filesystem::path database, ServerTarget server,
                                   std::function<void(const std::string &)> told, Timing timing)
    : database_(std::move(database)), server_(std::move(server)), told_(std::move(told)),
      timing_(timing), thread_([this] { Loop(); }) {}

BackgroundSender::~BackgroundSender() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void BackgroundSender::RunEnded() {
    {
        const std::lock_guard lock(mutex_);
        ended_ = true;
    }
    wake_.notify_all();
}

void BackgroundSender::Loop() {
    using std::chrono::milliseconds;
    std::unique_lock lock(mutex_);
    bool waiting = false; // runs left unsent by the last try
    while (!stopping_) {
        if (!ended_) {
            const auto woken = [this] { return stopping_ || ended_; };
            if (waiting)
                wake_.wait_for(lock, milliseconds(timing_.retryMs), woken);
            else
                wake_.wait(lock, woken);
        }
        // Runs that end close together go in one send.
        wake_.wait_for(lock, milliseconds(timing_.settleMs), [this] { return stopping_; });
        if (stopping_)
            break;
        // Cleared before the send, so that a run ending while it goes on sets ended_ again and
        // gets another send.
        ended_ = false;
        // SendOnce locks mutex_ itself, and RunEnded must be able to take it during a send.
        lock.unlock();
        SendOnce();
        lock.lock();
        waiting = !state_.empty();
    }
}

void BackgroundSender::SendOnce() {
    std::string state;
    try {
        RunStore store(database_);
        const SyncReport report =
            SendRuns(store.Database(), server_, {.afterServerCommit = {}, .keepGoing = [this] {
                                                     const std::lock_guard lock(mutex_);
                                                     return !stopping_;
                                                 }});
        const std::string trouble = SyncTrouble(report);
        if (!trouble.empty())
            state = trouble + "; " + std::to_string(report.waiting) + " runs wait";
    } catch (const StoreError &error) {
        state = std::string("cannot send runs: ") + error.what();
    }
    const std::lock_guard lock(mutex_);
    // The same trouble on each retry is told once, but a changed number of waiting runs is told
    // again. told_ is called with mutex_ held, so it must not call RunEnded.
    if (state != state_ && !stopping_) {
        state_ = state;
        if (told_)
            told_(state_);
    }
}

} // namespace kestran::results
