#ifdef _WIN32

#include "cli/io/ScriptReader.h"
#include "platform/WindowsErrorText.h"

#include <windows.h>

namespace kestran::cli {

namespace {

// Closes the handle however reading ends.
struct ScriptHandle {
    HANDLE handle;
    ~ScriptHandle() {
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    }
};

bool IsFolder(const std::string &path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

} // namespace

std::string ReadInPieces(const std::string &path,
                         const std::function<void(std::string_view)> &take) {
    // Windows refuses to open a folder as a file with "Access is denied", which would send
    // the operator looking at permissions; POSIX's words say what is wrong.
    if (IsFolder(path))
        return "Is a directory";
    const ScriptHandle file{CreateFileA(path.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (file.handle == INVALID_HANDLE_VALUE)
        return platform::WindowsErrorText(GetLastError());
    for (char piece[1 << 16];;) {
        DWORD got = 0;
        if (!ReadFile(file.handle, piece, sizeof piece, &got, nullptr)) {
            const DWORD error = GetLastError();
            if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) // the writer is done
                return {};
            return platform::WindowsErrorText(error);
        }
        if (got == 0)
            return {};
        take(std::string_view(piece, got));
    }
}

} // namespace kestran::cli

#endif
