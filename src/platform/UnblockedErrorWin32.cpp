/*
 * The standard error handle is looked up at each write, so there is nothing to open beforehand.
 */
#ifdef _WIN32

#include "platform/UnblockedError.h"

#include <windows.h>

namespace kestran::platform {

void OpenUnblockedStandardError() {}

void WriteUnblocked(std::string_view text) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text.data(), static_cast<DWORD>(text.size()),
              &written, nullptr);
}

} // namespace kestran::platform

#endif
