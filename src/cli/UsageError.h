#pragma once
// A command line or script line that cannot be run as written, and the exit statuses of
// a headless run.

#include <stdexcept>

namespace kestran::cli {

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // the log reports a failure
inline constexpr int kExitUsage = 2;    // a usage error or a value that does not convert
inline constexpr int kExitProfiles = 3; // the profile folder cannot be read

} // namespace kestran::cli
