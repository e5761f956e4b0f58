#pragma once
// The exit statuses of a headless run, and the status of a run that got as far as its
// commands, decided in one place.

namespace kestran::commandline {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;    // the log reports a failure
inline constexpr int kExitUsage = 2;      // a usage error or a value that does not convert
inline constexpr int kExitProfiles = 3;   // the profile folder is missing or cannot be read
inline constexpr int kExitWrite = 4;      // a write to an output failed
inline constexpr int kExitBenchError = 5; // a plan's bench fault: the board was not judged
// An interrupt that left work undone ends the run with 128 + the signal (130, 143).
inline constexpr int kExitSignalBase = 128;

struct RunEnd {
    bool writeFailed = false;   // a write to an output failed
    bool usageError = false;    // a command's value did not convert, or its file would not open
    bool commandFailed = false; // the last command run reported a failure
    bool benchError = false;    // a plan ended on a fault of the bench, not of the board
    int interruptSignal = 0;    // SIGINT or SIGTERM that left work undone; 0: none did
};

// A failed write first (the record of the run is incomplete), then a usage error, a
// failure, an interrupt; 0 when none of them.
int ExitStatus(const RunEnd &end);

} // namespace kestran::commandline
