#pragma once
// Text saved as UTF-16 with its byte-order mark ("Unicode", as Windows editors save it), for
// readers of 8-bit text: put in the system's 8-bit text as Windows' own INI functions put
// it, the ANSI code page on Windows (a character it lacks becomes its nearest or '?') and
// UTF-8 elsewhere, whose system text it is. One source per system for that last step.

#include <stdexcept>
#include <string>
#include <string_view>

namespace kestran::platform {

// UTF-16 that does not decode; what() says why and where ("a surrogate without its pair at
// byte 14").
class Utf16Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whether `text` begins with UTF-16's byte-order mark, little- or big-endian, and not with
// UTF-32's, which begins as UTF-16's little-endian one does.
bool HasUtf16Mark(std::string_view text);

// `text`, which HasUtf16Mark, without its mark, in the system's 8-bit text. Throws Utf16Error
// for an odd number of bytes or a surrogate without its pair.
std::string SystemTextFromUtf16(std::string_view text);

// Valid UTF-16 units in the system's 8-bit text.
std::string SystemTextFromUnits(std::u16string_view units);

// Valid UTF-16 units as UTF-8.
std::string Utf8FromUtf16(std::u16string_view units);

} // namespace kestran::platform
