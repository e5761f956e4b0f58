#pragma once
// The one thread that reaches the adapter for the window. Jobs run on it one at a time, in
// the order they were queued; what a job hands back (log lines, results, messages) reaches
// the window's thread in the order handed. The window never waits for the bench.

#include "log/LogSink.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kestran::app {

class BenchThread {
public:
    using Work = std::function<void()>;

    // `wakeWindow` is called from the bench thread when notes start waiting for the window;
    // the window answers with DeliverNotes(true) on its own thread.
    explicit BenchThread(std::function<void()> wakeWindow);
    // Lets the job in progress finish; jobs not yet started and notes not delivered are
    // dropped.
    ~BenchThread();

    BenchThread(const BenchThread &) = delete;
    BenchThread &operator=(const BenchThread &) = delete;

    // ---- The window's thread
    void Queue(Work job);
    // Runs the notes handed so far, oldest first; `woken` when the wake-up asked for it. A
    // note may re-enter (a modal message box runs the event loop); the order still holds.
    void DeliverNotes(bool woken = false);
    // Blocks until no job is queued or running, then delivers their notes. For tests and
    // benchmarks; the window itself never blocks on the bench.
    void WaitUntilIdle();

    // ---- The bench thread, from within a job
    void Hand(Work note);
    // A log line for `memo`; lines in a row for one memo travel together.
    void HandLine(kestran::log::LogSink &memo, std::string_view line);

private:
    // Work to run, or lines for a memo: `text` holds them back to back, `ends` where each
    // ends.
    struct Note {
        Work work{};
        kestran::log::LogSink *memo = nullptr;
        std::string text{};
        std::vector<size_t> ends{};
        void Add(std::string_view line);
        void Run() const;
    };

    void Run();
    void Push(Note note, std::unique_lock<std::mutex> &lock);

    std::mutex mutex_; // the jobs
    std::condition_variable jobQueued_;
    std::condition_variable idle_;
    std::deque<Work> jobs_;
    bool busy_ = false;
    bool closing_ = false;

    std::mutex notesMutex_;
    std::deque<Note> notes_;
    bool wakePending_ = false;
    std::function<void()> wakeWindow_;
    std::thread thread_; // last: starts once the rest is in place
};

} // namespace kestran::app
