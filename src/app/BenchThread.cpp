/*
 * Runs queued jobs on one thread of its own and passes their notes back to the window's thread.
 * Both wait in deques under one mutex, which is released while a job or note runs, so either may
 * add more.
 */
#include "app/BenchThread.h"

#include <utility>

BenchThread::BenchThread(std::function<void()> wakeWindow)
    : wakeWindow_(std::move(wakeWindow)), thread_([this] { Run(); }) {}

BenchThread::~BenchThread() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, so that Run cannot miss it between its check and its wait.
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
    bool first = false;
    {
        std::lock_guard lock(mutex_);
        first = notes_.empty();
        notes_.push_back(std::move(note));
    }
    // One wake-up per batch: a delivery under way takes the later notes too.
    if (first)
        wakeWindow_();
}

void BenchThread::DeliverNotes() {
    for (;;) {
        Work note;
        {
            std::lock_guard lock(mutex_);
            if (notes_.empty())
                return;
            // Taken off before it runs, so a nested delivery goes on with the next note.
            note = std::move(notes_.front());
            notes_.pop_front();
        }
        note();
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
        // Set before unlocking, or an empty queue would pass for idle while its last job runs.
        busy_ = true;
        lock.unlock();
        job();
        job = nullptr; // what it holds goes while the bench still counts as busy
        lock.lock();
        busy_ = false;
        if (jobs_.empty())
            idle_.notify_all();
    }
}
