/*
 * Checks the conversion of UTF-16 with a byte-order mark to the system's 8-bit text, and the
 * refusal of input that does not decode. Bytes lays out the same units in either byte order, so
 * one table serves both.
 */
#include "platform/Utf16Text.h"

#include <gtest/gtest.h>

namespace kestran::platform {
namespace {

// Units of UTF-16 as bytes, little- or big-endian.
std::string Bytes(std::u16string_view units, bool bigEndian) {
    std::string bytes;
    for (const char16_t unit : units) {
        // The unit 0x20AC splits into 20 and AC; big-endian puts 20 first, little-endian AC.
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

// FF FE followed by two NULs is UTF-32's mark, so looking at the first two bytes is not enough.
TEST(Utf16Text, OnlyUtf16sOwnMarksAreTaken) {
    EXPECT_TRUE(HasUtf16Mark("\xFF\xFE[\0"));
    EXPECT_TRUE(HasUtf16Mark("\xFE\xFF\0["));
    EXPECT_FALSE(HasUtf16Mark(std::string_view("\xFF\xFE\0\0[\0\0\0", 8))); // UTF-32's
    EXPECT_FALSE(HasUtf16Mark(std::string_view("[\0c\0", 4)));
    EXPECT_FALSE(HasUtf16Mark("\xEF\xBB\xBF["));
    EXPECT_FALSE(HasUtf16Mark("\xFF"));
}

// On Linux the system's 8-bit text is UTF-8.
TEST(Utf16Text, MarkedUtf16ReadsAsUtf8InEitherByteOrder) {
    struct Case {
        std::u16string units; // after the mark
        std::string text;
    } cases[] = {
        {u"[common]\r\nname0=7dbm\r\n", "[common]\r\nname0=7dbm\r\n"},
        {u"name=\u00B5 \u20AC", "name=\xC2\xB5 \xE2\x82\xAC"},
        {u"pin=\U0001F50C", "pin=\xF0\x9F\x94\x8C"}, // a pair of surrogates
        {u"", ""},
    };
    // The mark goes through Bytes with the rest, so it comes out as FF FE or FE FF to match the
    // order.
    for (const Case &c : cases)
        for (const bool bigEndian : {false, true})
            EXPECT_EQ(SystemTextFromUtf16(Bytes(u"\uFEFF" + c.units, bigEndian)), c.text)
                << c.text << (bigEndian ? " big-endian" : " little-endian");
}

// Positions count bytes from the start, mark included: the mark, a and b take six bytes, so the
// lone surrogate after them is at byte 6.
TEST(Utf16Text, TextThatDoesNotDecodeIsRefusedSayingWhere) {
    const std::u16string kHigh(1, 0xD83D);
    const std::u16string kLow(1, 0xDC0C);
    struct Case {
        std::string bytes;
        std::string why;
    } cases[] = {
        {Bytes(u"\uFEFF[a]", false) + "x", "an odd number of bytes"},
        {Bytes(u"\uFEFFab" + kHigh, false), "a surrogate without its pair at byte 6"},
        {Bytes(u"\uFEFFa" + kHigh + u"b", true), "a surrogate without its pair at byte 4"},
        {Bytes(u"\uFEFF" + kLow + u"ab", false), "a surrogate without its pair at byte 2"},
        {"[a]", "no byte-order mark"},
    };
    for (const Case &c : cases) {
        try {
            SystemTextFromUtf16(c.bytes);
            ADD_FAILURE() << "read: " << c.why;
        } catch (const Utf16Error &error) {
            EXPECT_EQ(error.what(), c.why);
        }
    }
}

} // namespace
} // namespace kestran::platform
