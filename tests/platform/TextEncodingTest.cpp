/*
 * Checks how text of unknown encoding is recognised and brought to UTF-8. Valid UTF-8 passes
 * unchanged, other bytes are read as Windows-1252, and wider encodings are named rather than
 * converted.
 */
#include "platform/TextEncoding.h"

#include <gtest/gtest.h>

namespace kestran::platform {
namespace {

// One bad sequence makes the whole text Windows-1252: the cut-off E2 82 becomes two characters, E2
// as C3 A2 and 82 as E2 80 9A.
TEST(TextEncoding, ValidUtf8StaysAndOtherBytesAreReadAsWindows1252) {
    struct Case {
        std::string text;
        std::string utf8;
    };
    const Case cases[] = {
        {"plain 7dbm", "plain 7dbm"},
        {"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9D\x84\x9E",
         "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9D\x84\x9E"},
        {"5\xB5s", "5\xC2\xB5s"},                                             // µ
        {"\xFC", "\xC3\xBC"},                                                 // ü
        {"\x80\x9F", "\xE2\x82\xAC\xC5\xB8"},                                 // €, Ÿ
        {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"}, // undefined
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                                     // an overlong '/'
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},                     // a surrogate
        {"\xE2\x82", "\xC3\xA2\xE2\x80\x9A"},                                 // cut off
        {"\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC"},     // past U+10FFFF
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Utf8FromWindows1252(c.text), c.utf8) << testing::PrintToString(c.text);
        // This holds because a byte above 7F grows to two or three bytes when converted, so text
        // that was not UTF-8 cannot come out unchanged.
        EXPECT_EQ(IsUtf8(c.text), c.text == c.utf8) << testing::PrintToString(c.text);
    }
}

// The UTF-32 little-endian mark starts with the UTF-16 one, so the longer has to be tried first.
// Cases that hang on their NULs give a length, since a bare literal would end at the first NUL.
TEST(TextEncoding, WideEncodingsAreNamedByTheirMarkOrTheirNuls) {
    struct Case {
        std::string text;
        std::string_view name;
    };
    const Case cases[] = {
        {"\xFF\xFE[\0c\0", "UTF-16 (little-endian)"},
        {"\xFE\xFF\0[\0c", "UTF-16 (big-endian)"},
        {std::string("\xFF\xFE\0\0[\0\0\0", 8), "UTF-32 (little-endian)"},
        {std::string("\0\0\xFE\xFF\0\0\0[", 8), "UTF-32 (big-endian)"},
        {std::string("[\0c\0", 4), "UTF-16 (little-endian)"},
        {std::string("\0[\0c", 4), "UTF-16 (big-endian)"},
        {std::string("[\0\0\0", 4), "UTF-32 (little-endian)"},
        {"[common]\r\nGPIO_CNT=3", ""},
        {"\xEF\xBB\xBF[common]", ""},
        {"", ""},
        {"[", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WideEncodingName(c.text), c.name) << testing::PrintToString(c.text);
}

TEST(TextEncoding, AUtf8MarkIsLeftOut) {
    EXPECT_EQ(WithoutUtf8Mark("\xEF\xBB\xBFswb-sp\n"), "swb-sp\n");
    EXPECT_EQ(WithoutUtf8Mark("swb-sp"), "swb-sp");
    // Two of the mark's three bytes are not a mark and stay.
    EXPECT_EQ(WithoutUtf8Mark("\xEF\xBB"), "\xEF\xBB");
}

} // namespace
} // namespace kestran::platform
