#pragma once
// The platform's text-to-integer conversion for number fields the operator types:
// leading blanks and one sign are accepted, "$" or "0x" selects hexadecimal,
// anything after the digits is rejected.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kestran::platform {

// Thrown when a number field does not hold an integer; what() is the operator's message
// "'<text>' is not a valid integer value".
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(std::string_view text);
    const std::string &text() const { return text_; }

private:
    std::string text_;
};

// Signed 32-bit value of `text`, or nothing when it does not convert. Decimal values
// must fit 32 signed bits; hexadecimal ones may use all 32 bits (so "$FFFFFFFF" is -1).
std::optional<int32_t> TryStrToInt(std::string_view text);

// As TryStrToInt, but throws ConversionError.
int32_t StrToInt(std::string_view text);

// As TryStrToInt, with `fallback` when the text does not convert.
int32_t StrToIntDef(std::string_view text, int32_t fallback);

} // namespace kestran::platform
