/*
 * Pins the exact text that numbers turn into: padded hexadecimal, plain decimal, and floating
 * point with a selectable decimal separator. The separator is built from a character or a locale,
 * is held as UTF-8, and is then handed to the float formatter.
 */
#include "platform/NumberFormat.h"

#include <gtest/gtest.h>

namespace kestran::platform {
namespace {

TEST(HexText, UpperCaseAtLeastTheDigitsAsked) {
    struct Case {
        uint32_t value;
        int minDigits;
        std::string text;
    };
    // The digit count is a minimum: 0x5 at 2 digits is padded to "05", while 0x123 at 2 keeps its
    // three digits.
    const Case cases[] = {
        {0x5, 2, "05"},
        {0x123, 2, "123"},
        {0xFFFFFFFF, 2, "FFFFFFFF"},
        {0x0, 2, "00"},
        {0x1F, 2, "1F"},
        {0xab, 2, "AB"},
        {0x5, 4, "0005"},
        {0x12345, 4, "12345"},
        {0x7, 1, "7"},
        {static_cast<uint32_t>(-1), 8, "FFFFFFFF"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HexText(c.value, c.minDigits), c.text) << c.text;
}

TEST(DecimalText, SignedWithoutPadding) {
    EXPECT_EQ(DecimalText(0), "0");
    EXPECT_EQ(DecimalText(1000000), "1000000");
    EXPECT_EQ(DecimalText(-5), "-5");
    // The smallest value has no positive counterpart in 64 bits, so negating it before formatting
    // would overflow.
    EXPECT_EQ(DecimalText(INT64_MIN), "-9223372036854775808");
}

TEST(GeneralFloatText, FifteenSignificantDigitsNoExponent) {
    struct Case {
        double value;
        std::string text;
    };
    // Rounding to 15 significant digits hides binary noise: 0.1 + 0.2 is 0.30000000000000004 as a
    // double and prints as "0.3".
    const Case cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {0.5, "0.5"},
        {1.0, "1"},
        {0.001, "0.001"},
        {-0.001, "-0.001"},
        {0.003, "0.003"},
        {0.01, "0.01"},
        {1.0 / 3.0, "0.333333333333333"},
        {0.1 + 0.2, "0.3"},
        {0.00001, "0.00001"},
        {999.0 / 1000.0, "0.999"},
        {2.0 / 3.0, "0.666666666666667"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GeneralFloatText(c.value), c.text) << c.text;
}

TEST(GeneralFloatText, UsesTheGivenDecimalSeparator) {
    EXPECT_EQ(GeneralFloatText(0.25, ','), "0,25");
    EXPECT_EQ(GeneralFloatText(1.0, ','), "1");
    // Pashto's, beyond ASCII: the whole character, so that the line stays UTF-8.
    EXPECT_EQ(GeneralFloatText(0.1136, DecimalSeparator::OfCharacter(0x066B)), "0\xD9\xAB"
                                                                               "1136");
}

TEST(DecimalSeparator, ACharacterOrTheLocalesAsUtf8) {
    struct Case {
        char32_t character;
        std::string_view text;
    };
    // The last two values, a surrogate and a number past U+10FFFF, are no characters and fall back
    // to a point.
    const Case cases[] = {{U'.', "."},
                          {U',', ","},
                          {0x066B, "\xD9\xAB"},
                          {0x2396, "\xE2\x8E\x96"},
                          {0x1D10C, "\xF0\x9D\x84\x8C"},
                          {0xD800, "."},
                          {0x110000, "."}};
    for (const Case &c : cases)
        EXPECT_EQ(DecimalSeparator::OfCharacter(c.character).Text(), c.text);

    // A locale whose decimal point is one character of two bytes in UTF-8.
    struct ArabicPoint : std::numpunct<wchar_t> {
        wchar_t do_decimal_point() const override { return L'\u066B'; }
    };
    // The locale takes ownership of the facet and deletes it, so there is no matching delete here.
    const std::locale pashto(std::locale::classic(), new ArabicPoint);
    EXPECT_EQ(DecimalSeparator::OfLocale(pashto).Text(), "\xD9\xAB");
    EXPECT_EQ(DecimalSeparator::OfLocale(std::locale::classic()).Text(), ".");
}

} // namespace
} // namespace kestran::platform
