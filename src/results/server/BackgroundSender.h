#pragma once
// Sends a station's ended runs to the lab's server on a thread of its own, so that a front end
// that records (the window) never waits for the network: told that a run ended, it sends soon
// after; while runs wait (the server down, unreachable), it tries again now and then. The
// sending itself is SendRuns's, exactly once per run.

#include "results/server/ServerTarget.h"

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace kestran::results {

class BackgroundSender {
public:
    struct Timing {
        int settleMs = 300;   // after a run ended, for its recorder to commit it
        int retryMs = 60'000; // between tries while runs wait
    };
    // `told` gets each change of the sending's state, on the sender's thread: empty when every
    // ended run went, else why the runs wait ("results server '...': ...; N runs wait").
    BackgroundSender(std::filesystem::path database, ServerTarget server,
                     std::function<void(const std::string &)> told, Timing timing);
    BackgroundSender(std::filesystem::path database, ServerTarget server,
                     std::function<void(const std::string &)> told)
        : BackgroundSender(std::move(database), std::move(server), std::move(told), Timing{}) {}
    // Stops within moments, even in the middle of a run the server is slow to take: that run
    // and what is left go at the next start.
    ~BackgroundSender();
    BackgroundSender(const BackgroundSender &) = delete;
    BackgroundSender &operator=(const BackgroundSender &) = delete;

    // A run ended: send soon.
    void RunEnded();

private:
    void Loop();
    void SendOnce();

    const std::filesystem::path database_;
    const ServerTarget server_;
    const std::function<void(const std::string &)> told_;
    const Timing timing_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool ended_ = true; // at start: what an earlier session left
    bool stopping_ = false;
    std::string state_; // what was last told
    std::thread thread_;
};

} // namespace kestran::results
