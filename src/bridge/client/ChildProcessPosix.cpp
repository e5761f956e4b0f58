#ifndef _WIN32

#include "bridge/client/ChildProcess.h"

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

} // namespace

struct ChildProcess::Native {
    pid_t pid = -1;
    std::optional<std::string> ended;
};

void ChildProcess::NativeDeleter::operator()(Native *native) const {
    delete native;
}

ChildProcess::Spawned ChildProcess::Spawn(const ChildLaunch &launch,
                                          const kestran::bridge::PipeEnd &input,
                                          const kestran::bridge::PipeEnd &output) {
    SpawnSetup setup;
    posix_spawn_file_actions_adddup2(&setup.actions, input.handle, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&setup.actions, output.handle, STDOUT_FILENO);
    if (launch.errorLog)
        posix_spawn_file_actions_addopen(&setup.actions, STDERR_FILENO, launch.errorLog->c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    sigset_t none;
    sigemptyset(&none);
    sigset_t pipeOnly;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    posix_spawnattr_setsigmask(&setup.attributes, &none);
    posix_spawnattr_setsigdefault(&setup.attributes, &pipeOnly);
    posix_spawnattr_setpgroup(&setup.attributes, 0);
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                                    POSIX_SPAWN_SETPGROUP);

    const std::string executable = launch.executable.string();
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(executable.c_str()));
    for (const std::string &argument : launch.arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t pid = -1;
    const int error = posix_spawn(&pid, executable.c_str(), &setup.actions, &setup.attributes,
                                  argv.data(), environ);
    if (error != 0)
        return {nullptr, error == ENOENT, std::strerror(error)};
    NativePtr native(new Native);
    native->pid = pid;
    return {std::move(native), false, {}};
}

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
        while ((done = waitpid(native_->pid, &status, 0)) < 0 && errno == EINTR) {
        }
        native_->ended = done == native_->pid ? HowItEnded(status) : "killed";
    }
    return *native_->ended;
}

} // namespace kestran::bridge

#endif
