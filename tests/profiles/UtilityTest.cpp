/*
 * Checks the text helpers that turn profile values into numbers, pin names and pin codes. A pin
 * list travels from Value through Split, which cuts and trims it, into ExpandPinList, which writes
 * out ranges and drops repeats; some tests run that whole path and others feed one step directly.
 * Malformed input is reported through the result, as 0, an empty list or 255, so the tables pin
 * down those results next to the good ones. The tests share no state, and the table loops put the
 * input in the failure message.
 */
#include "profiles/Utility.h"

#include <gtest/gtest.h>

namespace kestran::profiles {
namespace {

// Space, tab, carriage return and line feed go. A form feed or vertical tab stops the trimming, so
// the space behind "\f" stays too. The byte 0xA0, a no-break space in Latin-1, is kept, which a
// trim based on the locale might not do.
TEST(TrimText, DropsOnlyTheFourBlanks) {
    EXPECT_EQ(TrimText(" \t\r\nPB1 \n"), "PB1");
    EXPECT_EQ(TrimText(" \f PB1 \v"), "\f PB1 \v");
    EXPECT_EQ(TrimText("   "), "");
    EXPECT_EQ(TrimText("\xA0x\xA0"), "\xA0x\xA0");
}

TEST(SplitText, Cases) {
    struct Case {
        std::string text;
        std::string separator;
        TextList pieces;
    };
    // Empty pieces are dropped before trimming, not after: ",,PB1," gives only "PB1", while the
    // lone space in "PB1, ,PB2" survives as an empty piece. The separator is matched as a whole,
    // so "::" leaves the single colon in "b:c" alone.
    const Case cases[] = {
        {"", ",", {}},
        {",,PB1,", ",", {"PB1"}},
        {"PB1, ,PB2", ",", {"PB1", "", "PB2"}},
        {" PB1\t,\r\nPB2 ", ",", {"PB1", "PB2"}},
        {"a::b:c", "::", {"a", "b:c"}},
        {"PB4, PC:0-2 ,PD:n", ",", {"PB4", "PC:0-2", "PD:n"}},
        {"no separator", ",", {"no separator"}},
        {",", ",", {}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SplitText(c.text, c.separator), c.pieces) << "'" << c.text << "'";
        // Value's Split must agree with the free function on each case.
        EXPECT_EQ(Value(c.text).Split(c.separator), c.pieces) << "'" << c.text << "'";
    }
}

TEST(ValueToInteger, Cases) {
    struct Case {
        std::string text;
        uint8_t base;
        int64_t expected;
    };
    // One bad character makes the whole text 0, not just the part after it: "12a" is 0, not 12.
    // Blanks and a plus sign count as bad, so callers have to trim first. A 0x prefix is accepted
    // with base 16 only, after the minus sign if there is one. Large values wrap:
    // 18446744073709551617 is 2^64 + 1 and gives 1.
    const Case cases[] = {
        {"123", 10, 123},
        {"-45", 10, -45},
        {"-", 10, 0},
        {"", 10, 0},
        {"12a", 10, 0},
        {"0x1F", 16, 31},
        {"-0X10", 16, -16},
        {"0x1F", 10, 0},
        {"ff", 16, 255},
        {"FF", 16, 255},
        {"+5", 10, 0},
        {" 5", 10, 0},
        {"5 ", 10, 0},
        {"ff", 10, 0},
        {"0x", 16, 0},
        {"-0x", 16, 0},
        {"0x0x1", 16, 0},
        {"1f", 8, 0}, // any base but 16 is decimal
        {"17", 8, 17},
        {"9223372036854775807", 10, INT64_MAX},
        {"-9223372036854775808", 10, INT64_MIN},
        {"18446744073709551617", 10, 1}, // wraps at 64 bits
        {"ffffffffffffffff", 16, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Value(c.text).ToInteger(c.base), c.expected)
            << "'" << c.text << "' base " << int(c.base);
}

TEST(ExpandPinList, SinglePieces) {
    struct Case {
        TextList pieces;
        TextList names;
    };
    // A single digit must be 0 to 7, but a range is not held to that, so "0-9" also yields PA8 and
    // PA9. The results fit a range read from its first and third characters, with a non-digit as
    // 0: "-12" runs from 0 to 2, "a-c" from 0 to 0, and "12-" from 1 down to 0, which gives
    // nothing.
    const Case cases[] = {
        {{"PA:n"}, {"PA0", "PA1", "PA2", "PA3", "PA4", "PA5", "PA6", "PA7"}},
        {{"PA:3"}, {"PA3"}},
        {{"PA:8"}, {}},
        {{"PA:2-5"}, {"PA2", "PA3", "PA4", "PA5"}},
        {{"PA:5-2"}, {}},
        {{"PA:0-9"}, {"PA0", "PA1", "PA2", "PA3", "PA4", "PA5", "PA6", "PA7", "PA8", "PA9"}},
        {{"PA:a-c"}, {"PA0"}},
        {{"PA:1&3&6-7"}, {"PA1", "PA3", "PA6", "PA7"}},
        {{"PA:1&9&x"}, {"PA1"}},
        {{"PA:1-3&5"}, {"PA1", "PA2", "PA3", "PA5"}},
        {{"PA:N"}, {}},
        {{"PA:nn"}, {}},
        {{"PA:-12"}, {"PA0", "PA1", "PA2"}},
        {{"PA:12-"}, {}},
        {{"PA:3:5"}, {"PA3"}}, // a third element is ignored
        {{"PB4", "PB:4"}, {"PB4"}},
        {{"PB : 2"}, {"PB2"}},
        {{"P:3"}, {"P:3"}},
        {{"XYZ"}, {"XYZ"}},
        {{"PB: "}, {}},
        {{"PB:"}, {}}, // no right-hand part at all
        {{":3"}, {}},
        {{}, {}},
    };
    for (const Case &c : cases) {
        std::string label;
        for (const auto &piece : c.pieces)
            label += "'" + piece + "' ";
        EXPECT_EQ(ExpandPinList(c.pieces), c.names) << label;
    }
}

TEST(ExpandPinList, LongExampleFromAProfile) {
    // Covers each form in one list. The second PB4 is dropped and the first keeps its place, which
    // leaves 1 + 3 + 8 + 4 = 16 names.
    const TextList names = ExpandPinList(Value("PB4, PC:0-2 ,PD:n,PE:1&3&5-6,PB4").Split(","));
    const TextList expected = {"PB4", "PC0", "PC1", "PC2", "PD0", "PD1", "PD2", "PD3",
                               "PD4", "PD5", "PD6", "PD7", "PE1", "PE3", "PE5", "PE6"};
    EXPECT_EQ(names, expected);
}

// Names far apart and names past the short-string size still meet their duplicates.
TEST(ExpandPinList, DuplicatesAmongManyNamesKeepTheFirstOfEach) {
    TextList pieces;
    TextList expected;
    for (int n = 0; n < 3000; ++n) {
        const std::string name =
            (n % 2 == 0 ? "P" : "a-long-pin-name-beyond-sso-") + std::to_string(n);
        pieces.push_back(name);
        expected.push_back(name);
    }
    // The step is odd, so the repeats alternate between the long and the short names, from 2999
    // down to 3.
    for (int n = 2999; n >= 0; n -= 7)
        pieces.push_back(expected[static_cast<size_t>(n)]);
    pieces.push_back("PQ:0-2");
    // Repeats a name that the range before it produced, so written and expanded names must be
    // checked against each other.
    pieces.push_back("PQ1");
    expected.insert(expected.end(), {"PQ0", "PQ1", "PQ2"});
    EXPECT_EQ(ExpandPinList(pieces), expected);
}

TEST(ExpandPinList, EmptyPaPinGivesNoNames) {
    EXPECT_TRUE(ExpandPinList(Value("").Split(",")).empty());
}

TEST(ParsePinName, Cases) {
    struct Case {
        std::string text;
        uint8_t code;
    };
    // The code is eight times the port letter's place plus the digit: PB4 is 1 * 8 + 4 = 12, and
    // PZ7 is 25 * 8 + 7 = 207, the highest, so 255 cannot clash with a pin. '[' follows 'Z' in
    // ASCII and tests the upper edge of the letters. Nothing is trimmed or changed in case.
    const Case cases[] = {
        {"PA0", 0},   {"PA7", 7},   {"PB0", 8},    {"PB4", 12},   {"PZ7", 207},
        {"PA8", 255}, {"pa0", 255}, {"PB", 255},   {"PB4 ", 255}, {"QB4", 255},
        {"", 255},    {"Pa0", 255}, {"PB44", 255}, {" PB4", 255}, {"P[0", 255},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParsePinName(c.text), c.code) << "'" << c.text << "'";
}

} // namespace
} // namespace kestran::profiles
