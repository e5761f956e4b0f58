#include "app/bench/BenchThread.h"

#include <utility>

namespace kestran::app {

BenchThread::BenchThread(std::function<void()> wakeWindow)
    : wakeWindow_(std::move(wakeWindow)), thread_([this] { Run(); }) {}

BenchThread::~BenchThread() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
        jobs_.clear();
    }
    jobQueued_.notify_one();
    thread_.join();
}

void BenchThread::Queue(Work job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    jobQueued_.notify_one();
}

void BenchThread::Hand(Work note) {
    std::unique_lock lock(notesMutex_);
    Push({.work = std::move(note)}, lock);
}

void BenchThread::HandLine(kestran::log::LogSink &memo, std::string_view line) {
    std::unique_lock lock(notesMutex_);
    // The last note is never under delivery: delivery takes a note out before it runs it.
    if (!notes_.empty() && notes_.back().memo == &memo) {
        notes_.back().Add(line);
        return;
    }
    Note lines{.memo = &memo};
    lines.Add(line);
    Push(std::move(lines), lock);
}

// One wake-up until the window starts on the notes; a delivery under way takes later ones.
void BenchThread::Push(Note note, std::unique_lock<std::mutex> &lock) {
    notes_.push_back(std::move(note));
    const bool wake = !wakePending_;
    wakePending_ = true;
    lock.unlock();
    if (wake)
        wakeWindow_();
}

void BenchThread::DeliverNotes(bool woken) {
    if (woken) {
        std::lock_guard lock(notesMutex_);
        wakePending_ = false;
    }
    for (;;) {
        Note note;
        {
            std::lock_guard lock(notesMutex_);
            if (notes_.empty())
                return;
            note = std::move(notes_.front());
            notes_.pop_front();
        }
        note.Run();
    }
}

void BenchThread::Note::Add(std::string_view line) {
    text += line;
    ends.push_back(text.size());
}

void BenchThread::Note::Run() const {
    if (!memo) {
        work();
        return;
    }
    size_t begin = 0;
    for (const size_t end : ends) {
        memo->Append(std::string_view(text).substr(begin, end - begin));
        begin = end;
    }
}

void BenchThread::WaitUntilIdle() {
    {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
    }
    DeliverNotes();
}

void BenchThread::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        jobQueued_.wait(lock, [this] { return closing_ || !jobs_.empty(); });
        if (closing_)
            return;
        Work job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        lock.unlock();
        job();
        job = nullptr; // what it holds goes while the bench still counts as busy
        lock.lock();
        busy_ = false;
        if (jobs_.empty()) {
            // Woken after the unlock, a waiter does not run into the lock still held.
            lock.unlock();
            idle_.notify_all();
            lock.lock();
        }
    }
}

} // namespace kestran::app
