#ifndef _WIN32

#include "cli/io/SignalHandling.h"

#include "bridge/client/ChildProcess.h"
#include "platform/UnblockedError.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace kestran::cli {

namespace {

volatile std::sig_atomic_t arrived = 0;
volatile std::sig_atomic_t startingUp = 1;
// A byte is written here when an interrupt arrives, and never read, so that a poll on the
// read end returns at once from then on: no interrupt is missed between a check and a wait.
int wakeRead = -1;
int wakeWrite = -1;

// Only async-signal-safe calls, none that waits: a full standard error drops the line rather
// than hold the process with both signals masked.
extern "C" void OnInterrupt(int signal) {
    const int savedErrno = errno;
    if (startingUp) {
        // A child in a process group of its own hears no Ctrl-C; it must not outlive us.
        bridge::ChildProcess::KillAllNow();
        platform::WriteUnblocked(StartUpInterruptLine(signal));
        ::_exit(128 + signal);
    }
    arrived = signal;
    [[maybe_unused]] const ssize_t ignored = ::write(wakeWrite, "!", 1);
    errno = savedErrno;
}

void SleepUntilInterrupt(uint32_t milliseconds) {
    pollfd wake{wakeRead, POLLIN, 0};
    // poll takes an int; waits here are the runner's timer periods, far below its range.
    const int timeout =
        milliseconds > 1'000'000'000u ? 1'000'000'000 : static_cast<int>(milliseconds);
    ::poll(&wake, 1, timeout);
}

} // namespace

void PrepareStandardStreams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free number is `fd` itself, the lower ones being open by now.
        const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened != fd && opened >= 0)
            ::close(opened);
    }
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

Interrupts InstallInterruptHandlers() {
    platform::OpenUnblockedStandardError();
    int ends[2];
    if (::pipe(ends) == 0) {
        wakeRead = ends[0];
        wakeWrite = ends[1];
        for (const int end : ends)
            ::fcntl(end, F_SETFD, FD_CLOEXEC);
        ::fcntl(wakeWrite, F_SETFL, O_NONBLOCK);
    }
    // Without SA_RESTART, so that a write blocked on a stalled pipe returns.
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);

    Interrupts interrupts;
    interrupts.signal = [] { return static_cast<int>(arrived); };
    if (wakeRead >= 0)
        interrupts.sleep = SleepUntilInterrupt;
    return interrupts;
}

void EndStartUp() {
    startingUp = 0;
}

} // namespace kestran::cli

#endif
