#ifdef _WIN32

#include "cli/io/Output.h"
#include "platform/WindowsErrorText.h"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>

namespace kestran::cli {

namespace {

// Consoles of older Windows refuse a larger write; a text is given in pieces of this size.
constexpr size_t kMaxPieceBytes = 32 * 1024;

// Which file a handle is: the volume and the file's index on it.
struct FileIdentity {
    DWORD volume;
    DWORD indexHigh;
    DWORD indexLow;
    bool operator==(const FileIdentity &) const = default;
};

bool IdentityOf(HANDLE file, FileIdentity &identity) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file, &info))
        return false;
    identity = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
    return true;
}

bool IsDiskFile(HANDLE file) {
    return GetFileType(file) == FILE_TYPE_DISK;
}

LONGLONG Position(HANDLE file, DWORD from) {
    LARGE_INTEGER zero{};
    LARGE_INTEGER position{};
    return SetFilePointerEx(file, zero, &position, from) ? position.QuadPart : -1;
}

} // namespace

NativeFile FileOutput::StandardFile(StandardStream stream) {
    return GetStdHandle(stream == StandardStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

// A descriptor of the C runtime's, as a program started through it passes them on.
std::unique_ptr<FileOutput> FileOutput::Inherited(int descriptor, const Interrupts &interrupts) {
    const intptr_t handle = _get_osfhandle(descriptor);
    if (handle == -1 || handle == -2) // -2: open, but with no stream behind it
        throw std::system_error(EBADF, std::generic_category());
    return std::unique_ptr<FileOutput>(
        new FileOutput(reinterpret_cast<HANDLE>(handle),
                       "file descriptor " + std::to_string(descriptor), interrupts, false));
}

// Append mode is kept by moving to the end of the file before each text (WriteWhole), so that
// a text that does not fit can be cut off again as on POSIX.
std::unique_ptr<FileOutput> FileOutput::Open(const std::string &path, Mode mode,
                                             const Interrupts &interrupts) {
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    mode == Mode::Append ? OPEN_ALWAYS : CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError(); // before anything else could reset it
        throw std::system_error(static_cast<int>(error), platform::WindowsErrorCategory());
    }
    return std::unique_ptr<FileOutput>(new FileOutput(file, QuotedPath(path), interrupts, true));
}

void FileOutput::Close() {
    if (!owned_)
        return;
    owned_ = false;
    if (!CloseHandle(file_))
        Fail(platform::WindowsErrorText(GetLastError()));
}

bool FileOutput::IsFile(const std::string &path) const {
    const HANDLE other = CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (other == INVALID_HANDLE_VALUE)
        return false;
    FileIdentity own{};
    FileIdentity theirs{};
    const bool same = IdentityOf(file_, own) && IdentityOf(other, theirs) && own == theirs;
    CloseHandle(other);
    return same;
}

std::string FileOutput::WriteWhole(std::string_view text) {
    // Only files it opened itself append; a standard stream writes where its opener put it.
    if (owned_ && IsDiskFile(file_))
        Position(file_, FILE_END);
    size_t written = 0;
    while (written < text.size()) {
        const DWORD piece = static_cast<DWORD>(std::min(text.size() - written, kMaxPieceBytes));
        DWORD moved = 0;
        const BOOL done = WriteFile(file_, text.data() + written, piece, &moved, nullptr);
        if (done && moved > 0) {
            written += moved;
            continue;
        }
        const DWORD error = done ? ERROR_WRITE_FAULT : GetLastError();
        // Blocked on a stalled reader, the write is cancelled by an interrupt: given up then.
        if (error == ERROR_OPERATION_ABORTED && interrupts_.Signal() == 0)
            continue;
        TakeBack(written);
        return platform::WindowsErrorText(error);
    }
    return {};
}

// As on POSIX: the part of a text a disk file did take is cut off again when the file still
// ends where this write left it; pipes, consoles and devices are left as they are.
void FileOutput::TakeBack(size_t written) {
    LARGE_INTEGER size{};
    if (written == 0 || !IsDiskFile(file_) || !GetFileSizeEx(file_, &size))
        return;
    const LONGLONG end = Position(file_, FILE_CURRENT);
    if (end != size.QuadPart || end < static_cast<LONGLONG>(written))
        return;
    LARGE_INTEGER kept{};
    kept.QuadPart = end - static_cast<LONGLONG>(written);
    if (SetFilePointerEx(file_, kept, nullptr, FILE_BEGIN))
        SetEndOfFile(file_);
}

} // namespace kestran::cli

#endif
