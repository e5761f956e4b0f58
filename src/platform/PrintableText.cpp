/*
 * Escapes control bytes one by one, leaving bytes from 0x80 up alone so that UTF-8 text survives.
 */
#include "platform/PrintableText.h"

namespace kestran::platform {

std::string PrintableText(std::string_view text) {
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    std::string printable;
    printable.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test for
        // control bytes without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\t')
            printable += "\\t";
        else if (c == '\n')
            printable += "\\n";
        else if (c == '\r')
            printable += "\\r";
        else if (byte < 0x20 || byte == 0x7F)
            printable.append("\\x")
                .append(1, kHexDigits[byte >> 4])
                .append(1, kHexDigits[byte & 15]);
        else
            printable += c;
    }
    return printable;
}

} // namespace kestran::platform
