#include "platform/TextEncoding.h"

#include <array>
#include <cstdint>

namespace kestran::platform {

namespace {

// Windows-1252 for 0x80..0x9F; 0 where the code page has no character.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Three bytes are enough here, because the caller passes 16-bit values. 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string &out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace

std::string_view WideEncodingName(std::string_view text) {
    struct Mark {
        // The UTF-32 marks contain NULs, so their views are built with an explicit length; a plain
        // literal would be cut at the first NUL.
        std::string_view bytes;
        std::string_view name;
    };
    // The UTF-32 marks first: the little-endian one begins as UTF-16's does.
    constexpr Mark kMarks[] = {{std::string_view("\xFF\xFE\0\0", 4), "UTF-32 (little-endian)"},
                               {std::string_view("\0\0\xFE\xFF", 4), "UTF-32 (big-endian)"},
                               {"\xFF\xFE", "UTF-16 (little-endian)"},
                               {"\xFE\xFF", "UTF-16 (big-endian)"}};
    for (const Mark &mark : kMarks)
        if (text.starts_with(mark.bytes))
            return mark.name;
    // Without a mark: ASCII text in wider units has NULs beside its first character.
    const auto nuls = [&](std::string_view pattern) {
        if (text.size() < pattern.size())
            return false;
        // In a pattern '0' stands for a NUL and any other letter for a byte that is not NUL.
        for (size_t i = 0; i < pattern.size(); ++i)
            if ((text[i] == '\0') != (pattern[i] == '0'))
                return false;
        return true;
    };
    // The four-byte patterns go first, because "A" in little-endian UTF-32, 41 00 00 00, would
    // also fit "c0".
    if (nuls("c000"))
        return "UTF-32 (little-endian)";
    if (nuls("000c"))
        return "UTF-32 (big-endian)";
    if (nuls("c0"))
        return "UTF-16 (little-endian)";
    if (nuls("0c"))
        return "UTF-16 (big-endian)";
    return {};
}

std::string_view WithoutUtf8Mark(std::string_view text) {
    constexpr std::string_view kMark = "\xEF\xBB\xBF";
    return text.starts_with(kMark) ? text.substr(kMark.size()) : text;
}

size_t Utf8SequenceLength(std::string_view text) {
    if (text.empty())
        return 0;
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(0);
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    uint8_t low = 0x80;  // the range of the second byte, narrowed against overlong forms,
    uint8_t high = 0xBF; // surrogates and code points past U+10FFFF
    // Leads 0xC0 and 0xC1 could only begin overlong forms, so they end in the 0 below, as do stray
    // continuation bytes and 0xF5 and up.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The size is tested first, so a sequence cut off at the end of the text gives 0 and is not
    // read past its end.
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    return length;
}

bool IsUtf8(std::string_view text) {
    while (!text.empty()) {
        const size_t taken = Utf8SequenceLength(text);
        if (taken == 0)
            return false;
        text.remove_prefix(taken);
    }
    return true;
}

std::string Utf8FromWindows1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        size_t taken = Utf8SequenceLength(text);
        if (taken > 0) {
            out.append(text.substr(0, taken));
        } else {
            // Taking one byte keeps the loop moving when no valid sequence starts here.
            taken = 1;
            const auto byte = static_cast<uint8_t>(text.front());
            // ASCII was taken above, so the byte is at least 0x80 and the index stays within 0 to
            // 31. 0x80 becomes U+20AC, 0xE9 stays U+00E9, and 0x81, which has no entry, is kept as
            // U+0081.
            const char16_t mapped = byte < 0xA0 ? kHighControls[byte - 0x80] : byte;
            AppendUtf8(out, mapped != 0 ? mapped : byte);
        }
        text.remove_prefix(taken);
    }
    return out;
}

} // namespace kestran::platform
