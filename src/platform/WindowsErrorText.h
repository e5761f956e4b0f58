#pragma once
// The words Windows has for an error code (GetLastError's), fit for the end of a message:
// "cannot write 'bench.log': There is not enough space on the disk". Windows only.

#ifdef _WIN32

#include <cstdint>
#include <string>
#include <system_error>

namespace kestran::platform {

// The system's own text without its line end or closing period; a fixed text for the errors
// a file or pipe gives when the system has none in its message tables; "error N" otherwise.
std::string WindowsErrorText(uint32_t code);

// A category whose message() is WindowsErrorText, for std::system_error.
const std::error_category &WindowsErrorCategory();

} // namespace kestran::platform

#endif
