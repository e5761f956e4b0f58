#pragma once
// A child process whose standard input and output are pipes to this one: posix_spawn on
// POSIX, CreateProcess on Windows. Neither the child nor what it started (a launcher's bridge)
// outlives this object on POSIX: once the child has ended or is killed, its process group is
// killed with it, and the child is reaped. On Windows one job holds every child and what it
// started, and ends with this program however it ends.

#include "bridge/PipeTransport.h"
#include "bridge/Transport.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestran::bridge {

struct ChildLaunch {
    std::filesystem::path executable;
    std::vector<std::string> arguments;
    // The child's standard error goes to this file (created anew), or to ours when empty.
    std::optional<std::filesystem::path> errorLog;
};

class ChildProcess;

struct ChildStart {
    std::unique_ptr<ChildProcess> process; // empty when it did not start
    bool notFound = false;                 // no file at the executable's path
    std::string failure;                   // why it did not start
};

class ChildProcess {
public:
    // Starts the child in a process group of its own, so that a terminal's Ctrl+C reaches
    // only this program, which then ends the child in order.
    static ChildStart Start(const ChildLaunch &launch);
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    // The pipes to the child's standard input and output; once.
    std::unique_ptr<kestran::bridge::Transport> TakeTransport();

    // Waits up to `milliseconds` for the child to end by itself; how it ended ("exit 3",
    // "signal 11"), or nothing while it still runs.
    std::optional<std::string> WaitForExit(uint32_t milliseconds);
    // Ends the child and what it started at once, reaps it, and says how it ended.
    std::string Kill();

    // Ends every child still running, and what they started, at once, without waiting for
    // any: for a program about to end abruptly (an interrupt during start-up), whose children
    // would otherwise outlive it. Safe in a signal handler.
    static void KillAllNow();

private:
    // The system's side, one file per system: the process id or handle, and how it ended.
    struct Native;
    struct NativeDeleter {
        void operator()(Native *native) const;
    };
    using NativePtr = std::unique_ptr<Native, NativeDeleter>;
    struct Spawned {
        NativePtr native; // empty when it did not start
        bool notFound = false;
        std::string failure;
    };
    // Starts the child with `input` and `output` as its standard input and output.
    static Spawned Spawn(const ChildLaunch &launch, const kestran::bridge::PipeEnd &input,
                         const kestran::bridge::PipeEnd &output);
    // Notes how a child ended once it is gone; POSIX.
    static void Reaped(Native &native, std::string how);

    ChildProcess(NativePtr native, std::unique_ptr<kestran::bridge::Transport> transport);
    NativePtr native_;
    std::unique_ptr<kestran::bridge::Transport> transport_;
};

} // namespace kestran::bridge
