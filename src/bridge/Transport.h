#pragma once
// How the bridge's frames travel: a two-way byte stream with time limits. The protocol
// neither knows nor cares whether it is a pipe to a child process or, later, a socket.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <span>
#include <string>

namespace kestran::bridge {

// When a read or write gives up: a point on the steady clock, or never.
class Deadline {
public:
    static Deadline Never() { return Deadline(); }
    static Deadline In(uint32_t milliseconds) {
        return Deadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds));
    }
    bool IsNever() const { return never_; }
    // Milliseconds left, rounded up; 0 once passed, -1 for never.
    int RemainingMs() const {
        if (never_)
            return -1;
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(at_ - std::chrono::steady_clock::now());
        return static_cast<int>(std::clamp<int64_t>(left.count(), 0, INT32_MAX));
    }

private:
    Deadline() = default;
    explicit Deadline(std::chrono::steady_clock::time_point at) : never_(false), at_(at) {}
    bool never_ = true;
    std::chrono::steady_clock::time_point at_{};
};

enum class IoStatus {
    Done,
    Closed,   // the other end has gone (end of stream, broken pipe) before the first byte
    Cut,      // the stream ended after part of what was being read: in the middle of a frame
    TimedOut, // the deadline passed first; the stream may be mid-frame and is unusable
    Failed,   // any other error of the system
};

class Transport {
public:
    virtual ~Transport() = default;
    // Fills `buffer` completely, or says why not.
    virtual IoStatus Read(std::span<uint8_t> buffer, Deadline deadline) = 0;
    // Sends all of `bytes`, or says why not.
    virtual IoStatus Write(std::span<const uint8_t> bytes, Deadline deadline) = 0;
    // The system's words for why the last Read or Write Failed ("No space left on device").
    virtual std::string FailureText() const = 0;
};

} // namespace kestran::bridge
