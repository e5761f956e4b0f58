#ifndef _WIN32

#include "bridge/client/ChildProcess.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace kestran::bridge {

namespace {

// The status must come from a waitpid that reports only ended children, as both calls below do; a
// stopped child would be misread as an exit.
std::string HowItEnded(int status) {
    if (WIFSIGNALED(status))
        return "signal " + std::to_string(WTERMSIG(status));
    return "exit " + std::to_string(WEXITSTATUS(status));
}

// posix_spawn's file actions and attributes, released however Spawn returns.
struct SpawnSetup {
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

// The children running, for KillAllNow: slots a signal handler can read without a lock.
// A program starts a bridge or two; a child past the slots is still ended by its object.
std::array<std::atomic<pid_t>, 8> running{};
// A lock held by the interrupted thread would hang the signal handler.
static_assert(std::atomic<pid_t>::is_always_lock_free);

void Track(pid_t pid) {
    for (std::atomic<pid_t> &slot : running) {
        // Reset on each turn, because a failed exchange overwrites it with the pid found in the
        // slot.
        pid_t empty = 0;
        if (slot.compare_exchange_strong(empty, pid))
            return;
    }
}

void Untrack(pid_t pid) {
    for (std::atomic<pid_t> &slot : running) {
        pid_t tracked = pid;
        if (slot.compare_exchange_strong(tracked, 0))
            return;
    }
}

// The child leads a process group of its own, which holds whatever it started (a launcher's
// bridge, a shell's commands) unless they left it; the group's number is the child's until
// the child is reaped.
void KillGroup(pid_t pid) {
    kill(-pid, SIGKILL);
}

// Ends the child's group, then reaps the child; how the child ended.
std::string KillAndReap(pid_t pid) {
    KillGroup(pid);
    int status = 0;
    pid_t done = -1;
    while ((done = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    return done == pid ? HowItEnded(status) : "killed";
}

} // namespace

void ChildProcess::KillAllNow() {
    for (const std::atomic<pid_t> &slot : running)
        if (const pid_t pid = slot.load(); pid > 0)
            KillGroup(pid);
}

struct ChildProcess::Native {
    pid_t pid = -1;
    std::optional<std::string> ended;
};

// Frees the record only; ending and reaping the child is done before, in ~ChildProcess.
void ChildProcess::NativeDeleter::operator()(Native *native) const {
    delete native;
}

// Once reaped, the number may be another process's.
void ChildProcess::Reaped(Native &native, std::string how) {
    native.ended = std::move(how);
    Untrack(native.pid);
}

ChildProcess::Spawned ChildProcess::Spawn(const ChildLaunch &launch,
                                          const kestran::bridge::PipeEnd &input,
                                          const kestran::bridge::PipeEnd &output) {
    SpawnSetup setup;
    // dup2 leaves the copy without close-on-exec, so the child keeps these two even if the pipe
    // ends carry that flag.
    posix_spawn_file_actions_adddup2(&setup.actions, input.handle, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&setup.actions, output.handle, STDOUT_FILENO);
    if (launch.errorLog)
        posix_spawn_file_actions_addopen(&setup.actions, STDERR_FILENO, launch.errorLog->c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Blocked and ignored signals survive exec. The child starts with none blocked and with
    // SIGPIPE at its default, whatever this program has set for itself.
    sigset_t none;
    sigemptyset(&none);
    sigset_t pipeOnly;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    posix_spawnattr_setsigmask(&setup.attributes, &none);
    posix_spawnattr_setsigdefault(&setup.attributes, &pipeOnly);
    posix_spawnattr_setpgroup(&setup.attributes, 0);
    // Each attribute above takes effect only with its flag given here. Group 0 means a new group
    // numbered by the child's pid.
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                                    POSIX_SPAWN_SETPGROUP);

    const std::string executable = launch.executable.string();
    std::vector<char *> argv;
    // argv only points into `executable` and launch.arguments, which must live until posix_spawn
    // returns.
    argv.push_back(const_cast<char *>(executable.c_str()));
    for (const std::string &argument : launch.arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t pid = -1;
    const int error = posix_spawn(&pid, executable.c_str(), &setup.actions, &setup.attributes,
                                  argv.data(), environ);
    // posix_spawn returns the error number itself; errno is not consulted.
    if (error != 0)
        return {nullptr, error == ENOENT, std::strerror(error)};
    NativePtr native(new Native);
    native->pid = pid;
    Track(pid);
    return {std::move(native), false, {}};
}

std::optional<std::string> ChildProcess::WaitForExit(uint32_t milliseconds) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    auto pause = std::chrono::microseconds(100);
    while (!native_->ended) {
        // Looked at without reaping, so that its group can be ended while its number is
        // still the child's: what it started goes with it.
        siginfo_t exited{};
        const int looked =
            waitid(P_PID, static_cast<id_t>(native_->pid), &exited, WEXITED | WNOHANG | WNOWAIT);
        if (looked == 0 && exited.si_pid == native_->pid)
            Reaped(*native_, KillAndReap(native_->pid));
        else if (looked < 0 && errno != EINTR)
            Reaped(*native_, std::string("gone (") + std::strerror(errno) + ")");
        else if (std::chrono::steady_clock::now() >= deadline)
            break;
        else {
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, std::chrono::microseconds(20000));
        }
    }
    return native_->ended;
}

std::string ChildProcess::Kill() {
    if (!native_->ended)
        Reaped(*native_, KillAndReap(native_->pid));
    return *native_->ended;
}

} // namespace kestran::bridge

#endif
