/*
 * Reads limit files from text and checks which limit holds at a given setting, how limits are
 * worded, and how bad files are refused. One sample file serves the lookup test; the others use
 * short texts of their own. SettingNames goes into each read because section headers are checked
 * against the powers and modes it lists.
 */
#include "plan/Limits.h"
#include "plan/PlanFileError.h"

#include <gtest/gtest.h>

#include <string>

namespace kestran::plan {
namespace {

// A header naming a power or mode outside these lists is refused, as 9dbm and BLE_3M are further
// down.
const SettingNames kNames{{"7dbm", "3dbm", "-18dbm"}, {"BLE_1M", "BLE_2M"}};

// Units hold for their own section: [per] gives plain ratios while two narrower sections give
// percent. In the last [per] section the unit comes after the key it applies to, and 30 must still
// read as 0.30.
constexpr const char *kLimits = R"(# KR2401 boards
[product]
name = KR2401
profile = kr2401.ini

[per]
max = 0.05          ; at most 5 % lost
marginal = 0.03

[per 2480]
max = 0.08

[per * -18dbm]
unit = %
max = 40

[per 2480 -18dbm BLE_2M]
marginal = 30 # percent
unit = %

[rssi]
min = -70
max = -20
unit = dBm

[rssi 2402]
min = -75

[rx-count]
min = 800

[id-burn]
verify = no
)";

// Each key is looked up on its own, so max and marginal may come from different sections. At 2480
// with -18dbm and BLE_1M, both [per 2480] and [per * -18dbm] name one part; the later one wins,
// giving 0.40 rather than 0.08.
TEST(LimitsTest, TheMostSpecificSectionGivesEachKey) {
    const Limits limits = Limits::Read(kLimits, "kr2401-limits.ini", kNames);
    struct Case {
        std::optional<int32_t> channel;
        std::string power, mode;
        std::optional<double> max, marginal;
    };
    const Case cases[] = {
        {2441, "7dbm", "BLE_1M", 0.05, 0.03},
        {2480, "7dbm", "BLE_1M", 0.08, 0.03},     // the channel's max, the general marginal
        {2441, "-18dbm", "BLE_1M", 0.40, 0.03},   // '*' for the channel, in percent
        {2480, "-18dbm", "BLE_1M", 0.40, 0.03},   // of two alike, the later section
        {2480, "-18dbm", "BLE_2M", 0.40, 0.30},   // the whole setting's marginal
        {std::nullopt, "", "", 0.05, 0.03},       // a setting the boards do not have
        {std::nullopt, "-18dbm", "", 0.40, 0.03}, // matched by '*' alone
    };
    for (const Case &c : cases) {
        // A setting without a channel shows as 0 in the trace.
        SCOPED_TRACE(c.channel.value_or(0));
        SCOPED_TRACE(c.power + " " + c.mode);
        const PerLimit limit = limits.PerAt(c.channel, c.power, c.mode);
        // Stops the test before an empty optional is dereferenced below.
        ASSERT_TRUE(limit.max && limit.marginal);
        EXPECT_DOUBLE_EQ(*limit.max, *c.max);
        EXPECT_DOUBLE_EQ(*limit.marginal, *c.marginal);
    }
    EXPECT_EQ(*limits.RssiAt(2402).minDbm, -75);
    // [rssi 2402] sets just min, so max still comes from the general [rssi].
    EXPECT_EQ(*limits.RssiAt(2402).maxDbm, -20);
    EXPECT_EQ(*limits.RssiAt(2440).minDbm, -70);
    EXPECT_EQ(*limits.RxCountAt(2440).minPackets, 800);
    EXPECT_FALSE(limits.IdVerify());
    EXPECT_EQ(limits.Profile(), "kr2401.ini");
}

// A quantity without a section has no limit, but ID verification is on unless the file turns it
// off.
TEST(LimitsTest, AFileWithoutASectionForAQuantitySetsNoLimitOnIt) {
    const Limits limits = Limits::Read("[rssi]\nmin = -80\n", "l.ini", kNames);
    EXPECT_FALSE(limits.PerAt(2402, "7dbm", "BLE_1M").max);
    EXPECT_FALSE(limits.RxCountAt(2402).minPackets);
    EXPECT_TRUE(limits.IdVerify());
    EXPECT_EQ(PerLimitText(limits.PerAt(2402, "", "")), "");
    // With one bound given, the text changes from a range to "at least".
    EXPECT_EQ(RssiLimitText(limits.RssiAt(2402)), "RSSI at least -80 dBm");
}

TEST(LimitsTest, TheLimitsReadWithTheirUnits) {
    EXPECT_EQ(PerLimitText({0.05, 0.03}), "PER at most 0.05, marginal above 0.03");
    EXPECT_EQ(PerLimitText({0.05, std::nullopt}), "PER at most 0.05");
    EXPECT_EQ(RssiLimitText({-70, -20}), "RSSI -70 to -20 dBm");
    EXPECT_EQ(RxCountLimitText({800}), "RX count at least 800 packets");
}

TEST(LimitsTest, ABadFileIsRefusedWithItsLineAndReason) {
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"max = 1\n", "l.ini:1: key 'max' before any section"},
        {"[per]\nmax 0.05\n",
         "l.ini:2: neither a section, a key = value, nor a comment: 'max 0.05'"},
        {"[per\n", "l.ini:1: a section header ends with ']'"},
        {"[per]\nmax = 0.05\nmax = 0.06\n",
         "l.ini:3: key 'max' given twice in one section (line 2 too)"},
        {"[per]\nmaximum = 0.05\n", "l.ini:2: unknown key 'maximum' in [per]"},
        {"[per]\nmax = five\n", "l.ini:2: key 'max': 'five' is not a number"},
        {"[per]\nmax = 5\n", "l.ini:2: key 'max': 5 is outside 0 to 1 ratio"},
        {"[per]\nunit = %\nmax = 120\n", "l.ini:3: key 'max': 120 is outside 0 to 100 ratio"},
        {"[per]\nunit = dB\n", "l.ini:2: unit 'dB' is not one of ratio, %"},
        {"[per]\nmax = 0.03\nmarginal = 0.05\n", "l.ini:1: marginal 0.05 is not below max 0.03"},
        {"[per]\nmarginal = 0.05\n[per 2480]\nmax = 0.04\n",
         "l.ini:3: marginal 0.05 is not below max 0.04"},
        {"[rssi]\nmin = -20\nmax = -70\n", "l.ini:1: min -20 dBm is above max -70 dBm"},
        {"[per 2500]\n", "l.ini:1: '2500' is not a channel (2400 to 2483 MHz, or '*')"},
        {"[per 2480 9dbm]\n", "l.ini:1: '9dbm' is not a power of the profile (7dbm, 3dbm, -18dbm)"},
        {"[per * * BLE_3M]\n",
         "l.ini:1: 'BLE_3M' is not an RF mode of the profile (BLE_1M, BLE_2M)"},
        {"[rssi 2402 7dbm]\n", "l.ini:1: [rssi] takes at most 1 channel"},
        {"[id-burn]\nverify = maybe\n", "l.ini:2: key 'verify': 'maybe' is not yes or no"},
        {"[power]\n", "l.ini:1: unknown section [power] (product, per, rssi, rx-count, id-burn)"},
        {"[product]\n[product]\n", "l.ini:2: [product] is one section without parts"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        try {
            Limits::Read(c.text, "l.ini", kNames);
            // Reached when the text was accepted; without it such a case would go by unnoticed.
            ADD_FAILURE() << "read without error";
        } catch (const PlanFileError &error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

} // namespace
} // namespace kestran::plan
