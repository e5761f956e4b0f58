/*
 * Starts a child process with its standard input and output on two pipes and sees to its end on
 * POSIX systems. Start spawns the child and hands this side's pipe ends to a transport, which the
 * caller can take. WaitForExit and Kill both reap the child and store how it ended in the shared
 * Native record. Once that record is filled, neither touches the pid again, which matters because
 * the system may reuse the number. The destructor drops the transport first, then waits, then
 * kills.
 */
#ifndef _WIN32

#include "link/bridge/ChildProcess.h"

#include "bridge/PipeTransport.h"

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

namespace kestran::link::bridge {

using kestran::bridge::CloseEnd;
using kestran::bridge::OpenPipe;
using kestran::bridge::Pipe;
using kestran::bridge::PipeTransport;

namespace {

// How long a child that was told to go (its input closed) may take before it is killed.
constexpr uint32_t kExitGraceMs = 1000;

// Decodes a waitpid status: a child ended by SIGKILL gives "signal 9", one that returned 3 gives
// "exit 3". The exit code has a meaning only when no signal ended the child, hence the order.
std::string HowItEnded(int status) {
    if (WIFSIGNALED(status))
        return "signal " + std::to_string(WTERMSIG(status));
    return "exit " + std::to_string(WEXITSTATUS(status));
}

// posix_spawn's file actions and attributes, released however Start returns.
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

} // namespace

struct ChildProcess::Native {
    pid_t pid = -1;
    std::optional<std::string> ended;
};

ChildProcess::ChildProcess(std::unique_ptr<Native> native,
                           std::unique_ptr<kestran::bridge::Transport> transport)
    : native_(std::move(native)), transport_(std::move(transport)) {}

ChildStart ChildProcess::Start(const ChildLaunch &launch) {
    std::optional<Pipe> toChild = OpenPipe(false, true);
    std::optional<Pipe> fromChild = OpenPipe(true, false);
    if (!toChild || !fromChild) {
        for (std::optional<Pipe> *pipe : {&toChild, &fromChild})
            if (*pipe) {
                CloseEnd((*pipe)->readEnd);
                CloseEnd((*pipe)->writeEnd);
            }
        return {nullptr, false, std::strerror(errno)};
    }

    SpawnSetup setup;
    // The duplicates on descriptors 0 and 1 stay open across the exec, since dup2 does not copy
    // the close-on-exec flag.
    posix_spawn_file_actions_adddup2(&setup.actions, toChild->readEnd.handle, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&setup.actions, fromChild->writeEnd.handle, STDOUT_FILENO);
    // Without a log path the child keeps this process's standard error.
    if (launch.errorLog)
        posix_spawn_file_actions_addopen(&setup.actions, STDERR_FILENO, launch.errorLog->c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Blocked and ignored signals survive an exec. The empty mask and the default action for
    // SIGPIPE keep this program's own signal settings from reaching the child.
    sigset_t none;
    sigemptyset(&none);
    sigset_t pipeOnly;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    posix_spawnattr_setsigmask(&setup.attributes, &none);
    posix_spawnattr_setsigdefault(&setup.attributes, &pipeOnly);
    // Group 0 makes the child the leader of a new process group, so a Ctrl-C at the terminal,
    // which goes to the foreground group, does not hit it too.
    posix_spawnattr_setpgroup(&setup.attributes, 0);
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                                    POSIX_SPAWN_SETPGROUP);

    const std::string executable = launch.executable.string();
    // The pointers refer to the strings in executable and launch, which must stay unchanged until
    // posix_spawn returns. The list ends with a null pointer, as the exec family requires.
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(executable.c_str()));
    for (const std::string &argument : launch.arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t pid = -1;
    // posix_spawn returns its error number and need not set errno, so the code below uses the
    // returned value.
    const int error = posix_spawn(&pid, executable.c_str(), &setup.actions, &setup.attributes,
                                  argv.data(), environ);
    // The child has its own copies now. Were our copy of its output end left open, reading would
    // not see end of file when the child exits.
    CloseEnd(toChild->readEnd);
    CloseEnd(fromChild->writeEnd);
    if (error != 0) {
        CloseEnd(toChild->writeEnd);
        CloseEnd(fromChild->readEnd);
        return {nullptr, error == ENOENT, std::strerror(error)};
    }
    auto native = std::make_unique<Native>();
    native->pid = pid;
    auto transport = std::make_unique<PipeTransport>(fromChild->readEnd, toChild->writeEnd);
    return {
        std::unique_ptr<ChildProcess>(new ChildProcess(std::move(native), std::move(transport))),
        false,
        {}};
}

ChildProcess::~ChildProcess() {
    // Must come before the wait, as the child is expected to leave once its input closes. After
    // TakeTransport the pointer is already null and this does nothing; the pipe ends then belong
    // to the taker.
    transport_.reset();
    if (!native_->ended && !WaitForExit(kExitGraceMs))
        Kill();
}

std::unique_ptr<kestran::bridge::Transport> ChildProcess::TakeTransport() {
    return std::move(transport_);
}

// Polls without blocking, so even 0 milliseconds checks the child once. The result is empty when
// the child still runs at the deadline.
std::optional<std::string> ChildProcess::WaitForExit(uint32_t milliseconds) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    auto pause = std::chrono::microseconds(100);
    while (!native_->ended) {
        int status = 0;
        const pid_t done = waitpid(native_->pid, &status, WNOHANG);
        if (done == native_->pid)
            native_->ended = HowItEnded(status);
        else if (done < 0 && errno != EINTR)
            native_->ended = std::string("gone (") + std::strerror(errno) + ")";
        else if (std::chrono::steady_clock::now() >= deadline)
            break;
        else {
            std::this_thread::sleep_for(pause);
            // The pauses run 100, 200, 400 microseconds and so on up to 12800, then stay at 20000:
            // a quick exit is noticed soon and a long wait costs little.
            pause = std::min(pause * 2, std::chrono::microseconds(20000));
        }
    }
    return native_->ended;
}

std::string ChildProcess::Kill() {
    if (!native_->ended) {
        kill(native_->pid, SIGKILL);
        int status = 0;
        pid_t done = -1;
        // Blocks until the killed child is reaped, so that no zombie stays behind; an interrupted
        // wait is repeated.
        while ((done = waitpid(native_->pid, &status, 0)) < 0 && errno == EINTR) {
        }
        native_->ended = done == native_->pid ? HowItEnded(status) : "killed";
    }
    return *native_->ended;
}

} // namespace kestran::link::bridge

#endif
