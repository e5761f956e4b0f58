#pragma once
// The one thread that reaches the adapter for the window. Jobs run on it one at a time, in
// the order they were queued; what a job hands back (log lines, results, messages) runs on
// the window's thread, in the order handed. The window never waits for the bench.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class BenchThread {
public:
    using Work = std::function<void()>;

    // `wakeWindow` is called from the bench thread when notes start waiting for the window;
    // the window answers with DeliverNotes on its own thread.
    explicit BenchThread(std::function<void()> wakeWindow);
    // Lets the job in progress finish; jobs not yet started and notes not delivered are
    // dropped.
    ~BenchThread();

    BenchThread(const BenchThread &) = delete;
    BenchThread &operator=(const BenchThread &) = delete;

    // ---- The window's thread
    void Queue(Work job);
    // Runs the notes handed so far, oldest first. A note may re-enter (a modal message box
    // runs the event loop); the order still holds.
    void DeliverNotes();
    // Blocks until no job is queued or running, then delivers their notes. For tests and
    // benchmarks; the window itself never blocks on the bench.
    void WaitUntilIdle();

    // ---- The bench thread, from within a job
    void Hand(Work note);

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable jobQueued_;
    std::condition_variable idle_;
    std::deque<Work> jobs_;
    std::deque<Work> notes_;
    bool busy_ = false;
    bool closing_ = false;
    std::function<void()> wakeWindow_;
    std::thread thread_; // last: starts once the rest is in place
};
