#pragma once
// A command line or script line that cannot be run as written, and the exit statuses of
// a headless run.

#include <stdexcept>
#include <string>

namespace kestran::cli {

class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string &message)
        : std::runtime_error(message), message_(message) {}
    // The whole message, which may hold the operator's text: what() ends at a NUL byte.
    const std::string &Message() const { return message_; }

private:
    std::string message_;
};

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // the log reports a failure
inline constexpr int kExitUsage = 2;    // a usage error or a value that does not convert
inline constexpr int kExitProfiles = 3; // the profile folder is missing or cannot be read
inline constexpr int kExitWrite = 4;    // a write to an output failed
// An interrupt that left work undone ends the run with 128 + the signal (130, 143).

} // namespace kestran::cli
