#pragma once
// The exit status of a run that got as far as its commands, decided in one place.

namespace kestran::cli {

struct RunEnd {
    bool writeFailed = false;   // a write to an output failed
    bool usageError = false;    // a command's value did not convert, or its file would not open
    bool commandFailed = false; // the last command run reported a failure
    int interruptSignal = 0;    // SIGINT or SIGTERM that left work undone; 0: none did
};

// A failed write first (the record of the run is incomplete), then a usage error, a
// failure, an interrupt; 0 when none of them.
int ExitStatus(const RunEnd &end);

} // namespace kestran::cli
