#pragma once
// A command line or script line that cannot be run as written.

#include <stdexcept>
#include <string>

namespace kestran::commandline {

class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string &message)
        : std::runtime_error(message), message_(message) {}
    // The whole message, which may hold the operator's text: what() ends at a NUL byte.
    const std::string &Message() const { return message_; }

private:
    std::string message_;
};

} // namespace kestran::commandline
