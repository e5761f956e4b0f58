#ifndef _WIN32

#include "platform/Utf16Text.h"

namespace kestran::platform {

std::string SystemTextFromUnits(std::u16string_view units) {
    return Utf8FromUtf16(units);
}

} // namespace kestran::platform

#endif
