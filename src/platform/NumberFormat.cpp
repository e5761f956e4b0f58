/*
 * Turns numbers into the text that the logs show. DecimalSeparator holds a locale's decimal point
 * as UTF-8 bytes, and GeneralFloatText puts them in place of the '.' as its last step, after all
 * trimming.
 */
#include "platform/NumberFormat.h"

#include <cstdio>

namespace kestran::platform {

std::string HexText(uint32_t value, int minDigits) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*X", minDigits, value);
    return buffer;
}

std::string DecimalText(int64_t value) {
    return std::to_string(value);
}

DecimalSeparator DecimalSeparator::OfCharacter(char32_t character) {
    DecimalSeparator separator;
    if (character < 0x80) {
        separator.bytes_[0] = static_cast<char>(character);
        return separator;
    }
    // Surrogates and what is past Unicode are no characters.
    if ((character >= 0xD800 && character < 0xE000) || character > 0x10FFFF)
        return separator;
    // Continuation bytes are filled from the end, six bits each. U+066B has size 2: its low bits
    // 0x2B give 0xAB, and the remaining 0x19 joins the lead 0xC0 as 0xD9.
    const size_t size = character < 0x800 ? 2 : character < 0x10000 ? 3 : 4;
    constexpr unsigned char kLeads[] = {0, 0, 0xC0, 0xE0, 0xF0};
    for (size_t i = size - 1; i > 0; --i, character >>= 6)
        separator.bytes_[i] = static_cast<char>(0x80 | (character & 0x3F));
    separator.bytes_[0] = static_cast<char>(kLeads[size] | character);
    separator.size_ = size;
    return separator;
}

DecimalSeparator DecimalSeparator::OfLocale(const std::locale &locale) {
    return OfCharacter(
        static_cast<char32_t>(std::use_facet<std::numpunct<wchar_t>>(locale).decimal_point()));
}

std::string GeneralFloatText(double value, DecimalSeparator decimalSeparator) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    std::string text = buffer;
    // 0.00001 first prints as "1e-05"; fixed notation makes it "0.000010000000000", and trimming
    // leaves "0.00001".
    if (text.find_first_of("eE") != std::string::npos) {
        // Keep the figure readable without an exponent: fixed notation, trimmed.
        std::snprintf(buffer, sizeof buffer, "%.15f", value);
        text = buffer;
        if (text.find('.') != std::string::npos) {
            while (text.back() == '0')
                text.pop_back();
            if (text.back() == '.')
                text.pop_back();
        }
    }
    // A tiny negative value such as -1e-20 loses all its digits in fixed notation and is trimmed
    // to "-0".
    if (text == "-0")
        text = "0";
    if (const size_t point = text.find('.'); point != std::string::npos)
        text.replace(point, 1, decimalSeparator.Text());
    return text;
}

} // namespace kestran::platform
