#pragma once
// Number formats of the operator logs.

#include <cstddef>
#include <cstdint>
#include <locale>
#include <string>
#include <string_view>

namespace kestran::platform {

// Upper-case hexadecimal, zero-padded to at least `minDigits`, never cut: 0x5 -> "05",
// 0x123 -> "123", 0xFFFFFFFF -> "FFFFFFFF".
std::string HexText(uint32_t value, int minDigits = 2);

// Signed decimal without padding or grouping.
std::string DecimalText(int64_t value);

// What goes between a number's integer and its fraction, as the operator's locale writes it:
// a byte ('.', ','), or the UTF-8 of a character beyond ASCII (U+066B in Pashto).
class DecimalSeparator {
public:
    constexpr DecimalSeparator(char separator = '.') : bytes_{separator}, size_(1) {}
    // The character as UTF-8; '.' for one that is not a character.
    static DecimalSeparator OfCharacter(char32_t character);
    // The locale's, as a character: its first byte alone would not be text where it is one
    // beyond ASCII.
    static DecimalSeparator OfLocale(const std::locale &locale);
    std::string_view Text() const { return {bytes_, size_}; }
    bool operator==(const DecimalSeparator &other) const { return Text() == other.Text(); }

private:
    char bytes_[4];
    size_t size_;
};

// General format with up to 15 significant digits, trailing zeros dropped, no exponent,
// `decimalSeparator` between the integer and the fraction: 0.5, 1, -0.001.
std::string GeneralFloatText(double value, DecimalSeparator decimalSeparator = '.');

} // namespace kestran::platform
