/*
 * Reads a file from start to end and passes it on in pieces of at most 64 KiB, returning an empty
 * string on success and the system's error text otherwise.
 */
#ifndef _WIN32

#include "cli/io/ScriptReader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kestran::cli {

namespace {

// Closes the descriptor however reading ends.
struct ScriptFd {
    int fd;
    ~ScriptFd() {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

std::string ReadInPieces(const std::string &path,
                         const std::function<void(std::string_view)> &take) {
    const ScriptFd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0)
        return std::strerror(errno);
    for (char piece[1 << 16];;) {
        const ssize_t n = ::read(file.fd, piece, sizeof piece);
        if (n == 0)
            return {};
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::strerror(errno); // a folder: EISDIR
        // The view points into a buffer the next read overwrites, so `take` must be done with the
        // bytes when it returns.
        take(std::string_view(piece, static_cast<size_t>(n)));
    }
}

} // namespace kestran::cli

#endif
