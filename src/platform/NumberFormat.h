#pragma once
// Number formats of the operator logs.

#include <cstdint>
#include <string>

namespace kestran::platform {

// Upper-case hexadecimal, zero-padded to at least `minDigits`, never cut: 0x5 -> "05",
// 0x123 -> "123", 0xFFFFFFFF -> "FFFFFFFF".
std::string HexText(uint32_t value, int minDigits = 2);

// Signed decimal without padding or grouping.
std::string DecimalText(int64_t value);

// General format with up to 15 significant digits, trailing zeros dropped, no exponent,
// `decimalSeparator` between the integer and the fraction: 0.5, 1, -0.001.
std::string GeneralFloatText(double value, char decimalSeparator = '.');

} // namespace kestran::platform
