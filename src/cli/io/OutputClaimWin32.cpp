#ifdef _WIN32

#include "cli/io/OutputClaim.h"

#include <windows.h>

namespace kestran::cli {

namespace {

// Far past any byte an output holds: Windows locks keep others from the bytes they cover.
constexpr DWORD kLockOffsetHigh = 0x7fffffff;
constexpr DWORD kLockOffsetLow = 0xfffffffe;

OVERLAPPED LockPlace() {
    OVERLAPPED place{};
    place.Offset = kLockOffsetLow;
    place.OffsetHigh = kLockOffsetHigh;
    return place;
}

} // namespace

OutputClaim::OutputClaim(std::string path) : path_(std::move(path)), file_(INVALID_HANDLE_VALUE) {
    // A named pipe or device opened here would take the connection its reader waits for.
    if (path_.starts_with("\\\\.\\") || path_.starts_with("//./"))
        return;
    file_ = CreateFileA(path_.c_str(), GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file_ == INVALID_HANDLE_VALUE)
        return;
    created_ = GetLastError() != ERROR_ALREADY_EXISTS;
    if (GetFileType(file_) != FILE_TYPE_DISK) {
        CloseHandle(file_);
        file_ = INVALID_HANDLE_VALUE;
        return;
    }
    OVERLAPPED place = LockPlace();
    held_ = LockFileEx(file_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &place);
    heldElsewhere_ = !held_ && GetLastError() == ERROR_LOCK_VIOLATION;
}

OutputClaim::~OutputClaim() {
    if (file_ == INVALID_HANDLE_VALUE)
        return;
    LARGE_INTEGER size{};
    const bool unwritten = held_ && created_ && GetFileSizeEx(file_, &size) && size.QuadPart == 0;
    CloseHandle(file_);
    if (unwritten)
        DeleteFileA(path_.c_str());
}

} // namespace kestran::cli

#endif
