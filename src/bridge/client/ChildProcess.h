#pragma once
// A child process whose standard input and output are pipes to this one: posix_spawn on
// POSIX, CreateProcess on Windows. The child never outlives this object as a zombie: when
// it is destroyed with the child still running, the child is killed and reaped.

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
    // Ends the child at once, reaps it, and says how it ended.
    std::string Kill();

    // Ends every child still running at once, without waiting for any: for a program about
    // to end abruptly (an interrupt during start-up), whose children would otherwise outlive
    // it. Safe in a signal handler.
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
