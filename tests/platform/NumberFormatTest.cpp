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
    EXPECT_EQ(DecimalText(INT64_MIN), "-9223372036854775808");
}

TEST(GeneralFloatText, FifteenSignificantDigitsNoExponent) {
    struct Case {
        double value;
        std::string text;
    };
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
}

} // namespace
} // namespace kestran::platform
