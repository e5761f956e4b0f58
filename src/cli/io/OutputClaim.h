#pragma once
// A run's hold on an output file it replaces (a CSV, a JSON document), taken before the file is
// opened and emptied: another run of Kestran that names the same file finds it held and is
// refused, instead of the two tearing each other's rows. The hold is a lock on the file (flock
// on POSIX, LockFileEx far past any byte written on Windows), so it ends with the process
// however it ends. Devices, FIFOs and pipes are never held: nothing is torn there.

#include "cli/io/Output.h"

#include <string>

namespace kestran::cli {

class OutputClaim {
public:
    // Holds `path` when it is a regular file, or creates it empty when it does not exist. Where
    // it cannot be opened, nothing is held: opening it for the output says why.
    explicit OutputClaim(std::string path);
    // A file it created and nothing was written to is removed again.
    ~OutputClaim();
    OutputClaim(const OutputClaim &) = delete;
    OutputClaim &operator=(const OutputClaim &) = delete;

    // Another process holds the file.
    bool HeldElsewhere() const { return heldElsewhere_; }

private:
    std::string path_;
    NativeFile file_;
    bool held_ = false;
    bool created_ = false;
    bool heldElsewhere_ = false;
};

} // namespace kestran::cli
