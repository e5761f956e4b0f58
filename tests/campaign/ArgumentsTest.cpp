// Channel lists and ranges, name lists and PER limits as the operator types them.

#include "campaign/Arguments.h"

#include <gtest/gtest.h>

namespace kestran::campaign {
namespace {

using Channels = std::vector<int32_t>;

// The lists are compared element by element, so order and repeats count. For 2402:2411:4 the
// values run 2402, 2406, 2410, and the next, 2414, lies past the end. With the step 2147483647,
// adding it to 2402 would overflow 32 signed bits, yet the range must still end after its first
// channel.
TEST(ArgumentsTest, ChannelListsAndRanges) {
    struct Case {
        const char *text;
        Channels channels;
    };
    // Each element names Case explicitly, because a range-for over a braced list has to deduce one
    // element type.
    for (const Case &c : {
             Case{"2402", {2402}}, Case{"2402,2426,2480", {2402, 2426, 2480}},
             Case{"2480,2402,2480", {2480, 2402, 2480}}, // order and repeats as given
             Case{"2402:2410:4", {2402, 2406, 2410}},
             Case{"2402:2411:4", {2402, 2406, 2410}}, // as far as TO, not past it
             Case{"2478:2480", {2478, 2479, 2480}},   // step 1
             Case{"2440:2440", {2440}}, Case{"2400,2483", {2400, 2483}}, // the band's ends
             Case{"0x962, 2426", {2402, 2426}}, // read as the window's channel field
             Case{"2402,2470:2480:5", {2402, 2470, 2475, 2480}},
             Case{"2402:2483:2147483647", {2402}}, // a step past the band ends the range
         }) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseChannels(c.text), c.channels);
    }
}

TEST(ArgumentsTest, ChannelTextsThatDoNotReadSayWhy) {
    struct Case {
        const char *text;
        const char *message;
    };
    // An empty text and an empty item have separate messages. A number must take up its whole
    // field, so 24o2 is not read as 24. For ranges, the message quotes the whole item first and
    // then the part at fault.
    for (const Case &c : {
             Case{"", "no channel given"},
             Case{"2402,", "channel list '2402,' has an empty item"},
             Case{",2402", "channel list ',2402' has an empty item"},
             Case{"24o2", "channel '24o2': '24o2' is not a number"},
             Case{"2402 MHz", "channel '2402 MHz': '2402 MHz' is not a number"},
             Case{"2399", "channel '2399': 2399 MHz is outside 2400..2483"},
             Case{"2402:2484", "channel '2402:2484': 2484 MHz is outside 2400..2483"},
             Case{"2480:2402", "channel range '2480:2402' runs downward"},
             Case{"2402:2480:0", "channel range '2402:2480:0': the step must be 1 or more"},
             Case{"2402:2480:-2", "channel range '2402:2480:-2': the step must be 1 or more"},
             Case{"2402:2480:2:1", "channel range '2402:2480:2:1' is not FROM:TO[:STEP]"},
             Case{"2402:", "channel '2402:': '' is not a number"},
         }) {
        SCOPED_TRACE(c.text);
        try {
            ParseChannels(c.text);
            // ADD_FAILURE lets the loop go on to the remaining texts, where FAIL would leave the
            // test at the first one.
            ADD_FAILURE() << "no error";
        } catch (const ArgumentError &error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

TEST(ArgumentsTest, NameLists) {
    // The split is at commas alone, so the minus sign and the point stay in the name. The outer
    // parentheses keep the macro from splitting the braced list into arguments.
    EXPECT_EQ(SplitNames("7dbm,-4.3dbm"), (std::vector<std::string>{"7dbm", "-4.3dbm"}));
    EXPECT_EQ(SplitNames("BLE_1M"), (std::vector<std::string>{"BLE_1M"}));
    EXPECT_THROW(SplitNames(""), ArgumentError);
    EXPECT_THROW(SplitNames("7dbm,,0dbm"), ArgumentError);
}

TEST(ArgumentsTest, PerLimitsAreFractionsFromZeroToOne) {
    struct Case {
        const char *text;
        double limit;
    };
    // Both ends, 0 and 1, are allowed. The comparison is exact, so parsing must yield the same
    // double as the literal.
    for (const Case &c : {Case{"0.05", 0.05}, Case{"0", 0.0}, Case{"1", 1.0}, Case{".5", 0.5},
                          Case{"0.001", 0.001}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParsePerLimit(c.text), c.limit);
    }
    // Forms that strtod would accept, such as 5e-2, nan, inf or a leading blank, are refused here,
    // as is anything left over after the number.
    for (const char *text : {"", "1.5", "-0.1", "5%", "0.05x", "5e-2", "nan", "inf", " 0.1"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(ParsePerLimit(text), ArgumentError);
    }
}

} // namespace
} // namespace kestran::campaign
