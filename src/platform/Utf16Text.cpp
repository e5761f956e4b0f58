#include "platform/Utf16Text.h"

#include <cstdint>

namespace kestran::platform {

namespace {

constexpr std::string_view kLittleEndianMark = "\xFF\xFE";
constexpr std::string_view kBigEndianMark = "\xFE\xFF";

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

void AppendUtf8(std::string &out, uint32_t code) {
    const auto byte = [&](uint32_t value) { out += static_cast<char>(value); };
    if (code < 0x80) {
        byte(code);
    } else if (code < 0x800) {
        byte(0xC0 | (code >> 6));
        byte(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        byte(0xE0 | (code >> 12));
        byte(0x80 | ((code >> 6) & 0x3F));
        byte(0x80 | (code & 0x3F));
    } else {
        byte(0xF0 | (code >> 18));
        byte(0x80 | ((code >> 12) & 0x3F));
        byte(0x80 | ((code >> 6) & 0x3F));
        byte(0x80 | (code & 0x3F));
    }
}

} // namespace

bool HasUtf16Mark(std::string_view text) {
    if (text.starts_with(std::string_view("\xFF\xFE\0\0", 4)))
        return false;
    return text.starts_with(kLittleEndianMark) || text.starts_with(kBigEndianMark);
}

std::string SystemTextFromUtf16(std::string_view text) {
    if (!HasUtf16Mark(text))
        throw Utf16Error("no byte-order mark");
    const bool bigEndian = text.starts_with(kBigEndianMark);
    if (text.size() % 2 != 0)
        throw Utf16Error("an odd number of bytes");
    std::u16string units;
    units.reserve(text.size() / 2 - 1);
    for (size_t at = 2; at < text.size(); at += 2) {
        const auto first = static_cast<uint8_t>(text[at]);
        const auto second = static_cast<uint8_t>(text[at + 1]);
        units += static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first);
    }
    for (size_t i = 0; i < units.size(); ++i) {
        const bool paired =
            IsHighSurrogate(units[i]) && i + 1 < units.size() && IsLowSurrogate(units[i + 1]);
        if (paired)
            ++i;
        else if (IsHighSurrogate(units[i]) || IsLowSurrogate(units[i]))
            throw Utf16Error("a surrogate without its pair at byte " + std::to_string(2 + 2 * i));
    }
    return SystemTextFromUnits(units);
}

std::string Utf8FromUtf16(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        uint32_t code = units[i];
        if (IsHighSurrogate(units[i]) && i + 1 < units.size() && IsLowSurrogate(units[i + 1]))
            code = 0x10000 + ((code - 0xD800) << 10) + (units[++i] - 0xDC00u);
        AppendUtf8(out, code);
    }
    return out;
}

} // namespace kestran::platform
