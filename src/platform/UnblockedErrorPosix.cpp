#ifndef _WIN32

#include "platform/UnblockedError.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace kestran::platform {

namespace {

// Set before any handler runs, only read after.
volatile std::sig_atomic_t unblocked = -1;
volatile std::sig_atomic_t isSocket = 0;

} // namespace

void OpenUnblockedStandardError() {
    if (unblocked >= 0)
        return;
    struct stat error;
    if (::fstat(STDERR_FILENO, &error) != 0)
        return;
    if (S_ISSOCK(error.st_mode)) {
        // A socket cannot be opened anew, but each send can be told not to wait.
        isSocket = 1;
        unblocked = STDERR_FILENO;
        return;
    }
    // A new description of the same file: O_NONBLOCK on the shared one would change the
    // stream for everyone else writing to it. A regular file is appended to, where the shared
    // description writes too.
    const int flags = O_WRONLY | O_NONBLOCK | O_CLOEXEC | (S_ISREG(error.st_mode) ? O_APPEND : 0);
    const int opened = ::open("/proc/self/fd/2", flags);
    if (opened >= 0)
        unblocked = opened;
    else if (S_ISREG(error.st_mode))
        unblocked = STDERR_FILENO; // a disk file takes a write without waiting for a reader
}

void WriteUnblocked(std::string_view text) {
    const int fd = unblocked;
    if (fd < 0)
        return;
    const int savedErrno = errno;
    while (!text.empty()) {
        const ssize_t n = isSocket
                              ? ::send(fd, text.data(), text.size(), MSG_DONTWAIT | MSG_NOSIGNAL)
                              : ::write(fd, text.data(), text.size());
        if (n <= 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.remove_prefix(static_cast<size_t>(n));
    }
    errno = savedErrno;
}

} // namespace kestran::platform

#endif
