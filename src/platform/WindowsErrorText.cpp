/*
 * Turns a Windows error code into words from three sources in turn: the system's message table,
 * the fixed English texts, and last the bare number, so the result is never empty. The error
 * category passes its codes to the same function and so reads the same as a direct call.
 */
#ifdef _WIN32

#include "platform/WindowsErrorText.h"

#include <windows.h>

namespace kestran::platform {

namespace {

// Windows' own English words, for a system whose message tables lack them.
const char *FixedText(uint32_t code) {
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
        return "The system cannot find the file specified";
    case ERROR_PATH_NOT_FOUND:
        return "The system cannot find the path specified";
    case ERROR_ACCESS_DENIED:
        return "Access is denied";
    case ERROR_INVALID_HANDLE:
        return "The handle is invalid";
    case ERROR_WRITE_PROTECT:
        return "The media is write protected";
    case ERROR_WRITE_FAULT:
        return "The system cannot write to the specified device";
    case ERROR_HANDLE_DISK_FULL:
        return "The disk is full";
    case ERROR_BROKEN_PIPE:
        return "The pipe has been ended";
    case ERROR_DISK_FULL:
        return "There is not enough space on the disk";
    case ERROR_NO_DATA:
        return "The pipe is being closed";
    case ERROR_OPERATION_ABORTED:
        return "The I/O operation has been aborted because of either a thread exit or an "
               "application request";
    default:
        return nullptr;
    }
}

class WindowsCategory final : public std::error_category {
public:
    const char *name() const noexcept override { return "windows"; }
    std::string message(int code) const override {
        // The cast restores the bits of a code above 0x7FFFFFFF, which an int carries as a
        // negative number.
        return WindowsErrorText(static_cast<uint32_t>(code));
    }
};

} // namespace

std::string WindowsErrorText(uint32_t code) {
    char *buffer = nullptr;
    // ALLOCATE_BUFFER makes the system store the address of a buffer of its own through this
    // argument, hence the cast. IGNORE_INSERTS leaves placeholders such as %1 as they are, since
    // no arguments are passed for them.
    FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, 0, reinterpret_cast<char *>(&buffer), 0, nullptr);
    // The pointer is still null when the call failed: the text is then empty, and LocalFree
    // accepts null.
    std::string text = buffer != nullptr ? buffer : "";
    LocalFree(buffer);
    while (!text.empty() &&
           (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    if (!text.empty())
        return text;
    if (const char *fixed = FixedText(code))
        return fixed;
    return "error " + std::to_string(code);
}

const std::error_category &WindowsErrorCategory() {
    // Error codes compare categories by address, so there must be just one instance.
    static const WindowsCategory category;
    return category;
}

} // namespace kestran::platform

#endif
