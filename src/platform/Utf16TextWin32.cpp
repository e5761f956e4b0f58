#ifdef _WIN32

#include "platform/Utf16Text.h"

#include <windows.h>

namespace kestran::platform {

// As the system's INI functions convert a Unicode file for their ANSI callers.
std::string SystemTextFromUnits(std::u16string_view units) {
    if (units.empty())
        return {};
    const auto *wide = reinterpret_cast<const wchar_t *>(units.data());
    const int length = static_cast<int>(units.size());
    const int size = WideCharToMultiByte(CP_ACP, 0, wide, length, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide, length, text.data(), size, nullptr, nullptr);
    return text;
}

} // namespace kestran::platform

#endif
