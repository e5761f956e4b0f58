#ifndef _WIN32

#include "cli/io/Output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace kestran::cli {

namespace {

// How often an open of a FIFO without a reader is tried again.
constexpr uint32_t kReaderPollMs = 50;

bool IsRegularFile(int fd) {
    struct stat file;
    return ::fstat(fd, &file) == 0 && S_ISREG(file.st_mode);
}

bool SameFile(const struct stat &a, const std::string &path) {
    struct stat b;
    return ::stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

NativeFile FileOutput::StandardFile(StandardStream stream) {
    return stream == StandardStream::Output ? STDOUT_FILENO : STDERR_FILENO;
}

std::unique_ptr<FileOutput> FileOutput::Inherited(int descriptor, const Interrupts &interrupts) {
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY)
        throw std::system_error(EBADF, std::generic_category());
    return std::unique_ptr<FileOutput>(new FileOutput(
        descriptor, "file descriptor " + std::to_string(descriptor), interrupts, false));
}

std::unique_ptr<FileOutput> FileOutput::Open(const std::string &path, Mode mode,
                                             const Interrupts &interrupts) {
    const int flags =
        O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | (mode == Mode::Append ? O_APPEND : O_TRUNC);
    for (;;) {
        const int fd = ::open(path.c_str(), flags, 0666);
        if (fd >= 0) {
            // Non-blocking only for the open: a FIFO's reader sets the pace of the writes.
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            return std::unique_ptr<FileOutput>(
                new FileOutput(fd, QuotedPath(path), interrupts, true));
        }
        if (errno == EINTR)
            continue;
        if (errno != ENXIO) // ENXIO: a FIFO that no one reads yet
            throw std::system_error(errno, std::generic_category());
        if (!interrupts.Sleep(kReaderPollMs))
            return nullptr;
    }
}

void FileOutput::Close() {
    if (!owned_)
        return;
    owned_ = false;
    if (::close(file_) != 0 && errno != EINTR)
        Fail(std::strerror(errno));
}

bool FileOutput::IsFile(const std::string &path) const {
    struct stat own;
    if (::fstat(file_, &own) != 0)
        return false;
    // A device that takes anything (/dev/null) holds nothing two outputs could spoil; a
    // terminal shows both.
    if (S_ISCHR(own.st_mode) && ::isatty(file_) == 0)
        return false;
    return SameFile(own, path);
}

std::string FileOutput::WriteWhole(std::string_view text) {
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(file_, text.data() + written, text.size() - written);
        int error = n < 0 ? errno : n == 0 ? EIO : 0;
        if (n > 0) {
            written += static_cast<size_t>(n);
            // A signal cuts a blocked pipe write short once part of it went (a piece larger
            // than a pipe takes at once); nothing else does.
            if (written < text.size() && interrupts_.Signal() != 0 && !IsRegularFile(file_))
                error = EINTR;
        }
        if (error == 0)
            continue;
        // Blocked on a stalled reader: given up only once the operator has interrupted.
        if (error == EINTR && interrupts_.Signal() == 0)
            continue;
        TakeBack(written);
        return std::strerror(error);
    }
    return {};
}

// The part of a text a regular file did take is cut off again, so that the file ends at a
// whole line or row. Anything else (a pipe, a terminal, a file changed behind our back) is
// left as it is.
void FileOutput::TakeBack(size_t written) {
    struct stat file;
    if (written == 0 || ::fstat(file_, &file) != 0 || !S_ISREG(file.st_mode))
        return;
    const off_t end = ::lseek(file_, 0, SEEK_CUR);
    if (end != file.st_size || end < static_cast<off_t>(written))
        return;
    const off_t kept = end - static_cast<off_t>(written);
    if (::ftruncate(file_, kept) == 0)
        ::lseek(file_, kept, SEEK_SET);
}

} // namespace kestran::cli

#endif
