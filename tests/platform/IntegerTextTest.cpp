/*
 * Runs the same texts through StrToInt, TryStrToInt and StrToIntDef, which must agree on the value
 * or each report the failure in its own way: by exception, by nullopt or by the given default.
 */
#include "platform/IntegerText.h"

#include <gtest/gtest.h>

namespace kestran::platform {
namespace {

TEST(StrToInt, Converts) {
    struct Case {
        std::string text;
        int32_t value;
    };
    // A hexadecimal text may fill all 32 bits and is taken as signed, so $FFFFFFFF is -1, while
    // decimal 2147483648 is rejected below. A blank is accepted before the number but not after
    // it.
    const Case cases[] = {
        {"2402", 2402},
        {" 2402", 2402},
        {"0x962", 2402},
        {"0X962", 2402},
        {"$FF", 255},
        {"$ff", 255},
        {"-5", -5},
        {"+5", 5},
        {"0", 0},
        {"007", 7},
        {"-0", 0},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"$FFFFFFFF", -1},
        {"0x80000000", INT32_MIN},
        {"-$10", -16},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(StrToInt(c.text), c.value) << "'" << c.text << "'";
        EXPECT_EQ(TryStrToInt(c.text), c.value) << "'" << c.text << "'";
        EXPECT_EQ(StrToIntDef(c.text, 99), c.value) << "'" << c.text << "'";
    }
}

TEST(StrToInt, RejectsWithTheOperatorsMessage) {
    const char *const texts[] = {"",      "abc",        "2402 MHz",
                                 "2402 ", "2147483648", "-2147483649",
                                 "$",     "0x",         "$100000000",
                                 "--5",   "+",          "-",
                                 "1e3",   "$FG",        "99999999999999999999"};
    for (const char *text : texts) {
        EXPECT_EQ(TryStrToInt(text), std::nullopt) << "'" << text << "'";
        EXPECT_EQ(StrToIntDef(text, -7), -7) << "'" << text << "'";
        try {
            StrToInt(text);
            // Without this line a StrToInt that returned normally would skip the catch block and
            // let the case pass.
            ADD_FAILURE() << "no error for '" << text << "'";
        } catch (const ConversionError &error) {
            EXPECT_EQ(error.what(), "'" + std::string(text) + "' is not a valid integer value");
            EXPECT_EQ(error.text(), text);
        }
    }
}

} // namespace
} // namespace kestran::platform
