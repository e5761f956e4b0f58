#ifndef _WIN32

#include "cli/io/OutputClaim.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kestran::cli {

OutputClaim::OutputClaim(std::string path) : path_(std::move(path)), file_(-1) {
    struct stat existing;
    const bool exists = ::stat(path_.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode))
        return;
    // Non-blocking: a FIFO put there meanwhile is not waited for.
    file_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    if (file_ < 0)
        return;
    struct stat opened;
    if (::fstat(file_, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(file_);
        file_ = -1;
        return;
    }
    created_ = !exists;
    int locked;
    while ((locked = ::flock(file_, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    held_ = locked == 0;
    heldElsewhere_ = locked != 0 && errno == EWOULDBLOCK;
}

OutputClaim::~OutputClaim() {
    if (file_ < 0)
        return;
    // Only while the name is still this file: a failed output's file is removed by its writer.
    struct stat file;
    struct stat named;
    if (held_ && created_ && ::fstat(file_, &file) == 0 && file.st_size == 0 &&
        ::stat(path_.c_str(), &named) == 0 && named.st_dev == file.st_dev &&
        named.st_ino == file.st_ino)
        ::unlink(path_.c_str());
    ::close(file_);
}

} // namespace kestran::cli

#endif
