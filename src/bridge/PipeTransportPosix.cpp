#ifndef _WIN32

#include "bridge/PipeTransport.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestran::bridge {

namespace {

// Waits until `fd` is ready for `events`; Done, TimedOut or Failed.
IoStatus WaitFor(int fd, short events, const Deadline &deadline) {
    pollfd entry{fd, events, 0};
    for (;;) {
        const int ready = poll(&entry, 1, deadline.RemainingMs());
        if (ready > 0)
            return IoStatus::Done; // readable, writable, hung up or in error: the call says
        if (ready == 0)
            return IoStatus::TimedOut;
        if (errno != EINTR)
            return IoStatus::Failed;
    }
}

bool SigpipeIgnored() {
    struct sigaction current {};
    return sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

// A write to a pipe whose reader has gone must fail with EPIPE, not kill the whole
// program with SIGPIPE: unless the program ignores it, the signal is held back for this
// thread during the write, and one that the write raised is taken off again.
ssize_t WriteWithoutSigpipe(int fd, const uint8_t *bytes, size_t size, bool sigpipeIgnored) {
    if (sigpipeIgnored)
        return write(fd, bytes, size);
    sigset_t pipeOnly;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &pipeOnly, &previous);
    const ssize_t written = write(fd, bytes, size);
    const int error = errno;
    if (written < 0 && error == EPIPE && !alreadyPending) {
        const timespec now{};
        while (sigtimedwait(&pipeOnly, nullptr, &now) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    errno = error;
    return written;
}

// A pipe end that does not block, so that a read or write can be tried before waiting;
// other files (a terminal, when run by hand) are left as they are.
void MakeNonBlocking(const PipeEnd &end) {
    struct stat status {};
    if (fstat(end.handle, &status) == 0 && S_ISFIFO(status.st_mode))
        fcntl(end.handle, F_SETFL, fcntl(end.handle, F_GETFL) | O_NONBLOCK);
}

PipeEnd End(int fd) {
    return {fd, false};
}

} // namespace

std::optional<Pipe> OpenPipe(bool, bool) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return std::nullopt;
    return Pipe{End(fds[0]), End(fds[1])};
}

void CloseEnd(PipeEnd &end) {
    if (end.handle != kNoHandle)
        close(end.handle);
    end.handle = kNoHandle;
}

PipeTransport::PipeTransport(PipeEnd input, PipeEnd output)
    : input_(input), output_(output), sigpipeIgnored_(SigpipeIgnored()) {
    MakeNonBlocking(input_);
    MakeNonBlocking(output_);
}

PipeTransport::~PipeTransport() {
    CloseEnd(input_);
    CloseEnd(output_);
}

std::unique_ptr<PipeTransport> PipeTransport::FromStandardStreams(std::string &why) {
    const int input = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
    if (input < 0) {
        why = errno == EBADF ? "standard input is closed" : std::strerror(errno);
        return nullptr;
    }
    const int output = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (output < 0) {
        why = errno == EBADF ? "standard output is closed" : std::strerror(errno);
        close(input);
        return nullptr;
    }
    const int nothing = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (nothing < 0) {
        why = std::string("cannot open /dev/null: ") + std::strerror(errno);
        close(input);
        close(output);
        return nullptr;
    }
    dup2(nothing, STDIN_FILENO);
    close(nothing);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    return std::make_unique<PipeTransport>(End(input), End(output));
}

IoStatus PipeTransport::Read(std::span<uint8_t> buffer, Deadline deadline) {
    size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t got = read(input_.handle, buffer.data() + done, buffer.size() - done);
        if (got > 0)
            done += static_cast<size_t>(got);
        else if (got == 0)
            return done == 0 ? IoStatus::Closed : IoStatus::Cut;
        else if (errno == EAGAIN) {
            if (const IoStatus ready = WaitFor(input_.handle, POLLIN, deadline);
                ready != IoStatus::Done)
                return ready == IoStatus::Failed ? Failed() : ready;
        } else if (errno != EINTR)
            return Failed();
    }
    return IoStatus::Done;
}

IoStatus PipeTransport::Write(std::span<const uint8_t> bytes, Deadline deadline) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = WriteWithoutSigpipe(output_.handle, bytes.data() + done,
                                                bytes.size() - done, sigpipeIgnored_);
        if (put >= 0)
            done += static_cast<size_t>(put);
        else if (errno == EPIPE)
            return IoStatus::Closed;
        else if (errno == EAGAIN) {
            if (const IoStatus ready = WaitFor(output_.handle, POLLOUT, deadline);
                ready != IoStatus::Done)
                return ready == IoStatus::Failed ? Failed() : ready;
        } else if (errno != EINTR)
            return Failed();
    }
    return IoStatus::Done;
}

IoStatus PipeTransport::Failed() {
    failure_ = std::strerror(errno);
    return IoStatus::Failed;
}

} // namespace kestran::bridge

#endif
