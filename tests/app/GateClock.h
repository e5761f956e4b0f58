#pragma once
// A clock for the commands that can hold the bench thread in one sleep of a chosen length
// until the test lets it go, so that a test can click while a command is under way. Time
// itself is the manual clock it stands on.

#include "platform/Clock.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

class GateClock final : public kestran::platform::Clock {
public:
    explicit GateClock(kestran::platform::ManualClock &time) : time_(time) {}

    void Sleep(uint32_t milliseconds) override {
        {
            std::unique_lock lock(mutex_);
            if (armed_ && milliseconds == heldSleep_) {
                armed_ = false;
                held_ = true;
                changed_.notify_all();
                changed_.wait(lock, [this] { return !held_; });
            }
        }
        time_.Sleep(milliseconds);
    }
    uint32_t Tick() override { return time_.Tick(); }

    // The next sleep of `milliseconds` holds the thread that sleeps.
    void HoldNextSleepOf(uint32_t milliseconds) {
        std::lock_guard lock(mutex_);
        armed_ = true;
        heldSleep_ = milliseconds;
    }
    void WaitUntilHeld() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return held_; });
    }
    void Release() {
        {
            std::lock_guard lock(mutex_);
            held_ = false;
        }
        changed_.notify_all();
    }

private:
    kestran::platform::ManualClock &time_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool armed_ = false;
    bool held_ = false;
    uint32_t heldSleep_ = 0;
};
