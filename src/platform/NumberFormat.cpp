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

std::string GeneralFloatText(double value, char decimalSeparator) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    std::string text = buffer;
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
    for (char &c : text)
        if (c == '.')
            c = decimalSeparator;
    if (text == "-0")
        text = "0";
    return text;
}

} // namespace kestran::platform
