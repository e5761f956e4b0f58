// The sample profiles shipped in config/ load and say what their comments promise.

#include "profiles/ProfileFolder.h"
#include "profiles/Utility.h"

#include <gtest/gtest.h>

#include <memory>

namespace kestran::profiles {
namespace {

class SampleProfiles : public ::testing::Test {
protected:
    // The macro must expand to a string literal, since it is joined to "/config" at compile time.
    // The scan therefore does not depend on the working directory.
    void SetUp() override { result_ = ScanProfileFolder(KESTRAN_SOURCE_DIR "/config", *table_); }
    // Finds a record by file name, not by position. A name that was not loaded throws, so the test
    // fails there instead of comparing some other record.
    const CHIP_S &Chip(const std::string &name) const {
        for (const CHIP_S &chip : *table_)
            if (chip.file_name == name)
                return chip;
        throw std::out_of_range(name);
    }

    // googletest builds a new fixture for each test, so each one scans into a fresh table and sees
    // no values left by another. The table must exist before SetUp dereferences it.
    std::unique_ptr<ProfileTable> table_ = std::make_unique<ProfileTable>();
    ScanResult result_;
};

TEST_F(SampleProfiles, LoadInOrderWithoutNotes) {
    // The comparison covers order and number as well as names, so a sample added to the folder
    // must be added here, at its sorted place.
    const std::vector<std::string> expected = {"kr2401.ini", "kr2402_pa.ini", "kr2501.ini",
                                               "kr3001.ini"};
    EXPECT_EQ(result_.fileNames, expected);
    EXPECT_TRUE(result_.notes.empty());
}

// The values 0, 1 and 2 must each be covered by at least one sample; 0 occurs twice, in the first
// and the last.
TEST_F(SampleProfiles, OneForEachMailboxFamily) {
    EXPECT_EQ(Chip("kr2401.ini").swire_laddr, 0);
    EXPECT_EQ(Chip("kr2402_pa.ini").swire_laddr, 1);
    EXPECT_EQ(Chip("kr2501.ini").swire_laddr, 2);
    EXPECT_EQ(Chip("kr3001.ini").swire_laddr, 0);
}

TEST_F(SampleProfiles, DirectPaProfilesHaveCompletePinTables) {
    for (const char *name : {"kr2401.ini", "kr2501.ini"}) {
        const CHIP_S &chip = Chip(name);
        EXPECT_FALSE(chip.pa_enable) << name;
        // An ASSERT, because it leaves the test when the table is too short, before pins[4] is
        // read below.
        ASSERT_GE(chip.GPIO_CNT, 6) << name;
        for (int n = 0; n < chip.GPIO_CNT; ++n) {
            const PIN_OUTPUT_S &pin = chip.pins[static_cast<size_t>(n)];
            // 255 is the code ParsePinName gives for text that is not a pin name.
            EXPECT_NE(ParsePinName(pin.name), 255) << name << " " << pin.name;
            for (const REG_S *reg : {&pin.gpio, &pin.oen, &pin.ie, &pin.output}) {
                EXPECT_EQ(reg->reg.size(), 6u) << name << " " << pin.name;
                // The third character of the name is the bit in all four registers: for "PC4", '4'
                // - '0' gives 4.
                EXPECT_EQ(reg->bit, pin.name[2] - '0') << name << " " << pin.name;
            }
        }
    }
    // Index 4 depends on the order of the pins in the profile, so moving its sections breaks this
    // check.
    const PIN_OUTPUT_S &pc4 = Chip("kr2401.ini").pins[4];
    EXPECT_EQ(pc4.name, "PC4");
    EXPECT_EQ(pc4.gpio.reg, "800596");
    EXPECT_EQ(pc4.output.reg, "800593");
    EXPECT_EQ(pc4.output.bit, 4);
}

TEST_F(SampleProfiles, FirmwarePaProfilesExpandTheirPinLists) {
    const CHIP_S &pa = Chip("kr2402_pa.ini");
    EXPECT_TRUE(pa.pa_enable);
    // With pa_enable set, these samples give their pins as the pa_pin list and, in this one, no
    // pin table at all.
    EXPECT_EQ(pa.GPIO_CNT, 0);
    // The 16 is counted after expansion, which drops repeated names.
    EXPECT_EQ(ExpandPinList(Value(pa.pa_pin).Split(",")).size(), 16u);
    const CHIP_S &module = Chip("kr3001.ini");
    EXPECT_TRUE(module.pa_enable);
    EXPECT_EQ(ExpandPinList(Value(module.pa_pin).Split(",")),
              (TextList{"PA1", "PA6", "PB0", "PB1", "PB2", "PB3"}));
}

TEST_F(SampleProfiles, PagesButtonsAndQuirks) {
    struct Case {
        const char *name;
        bool pm;
        bool per;
        bool bugReset;
        std::array<bool, 3> buttons;
    };
    // The columns are page_enable, per_enable, bug_reset and the enable flags of the three pm
    // buttons, in the order of the struct above.
    const Case cases[] = {
        {"kr2401.ini", true, true, false, {true, true, true}},
        {"kr2402_pa.ini", false, true, true, {false, false, false}},
        {"kr2501.ini", true, false, false, {true, true, false}},
        {"kr3001.ini", true, false, false, {true, false, true}},
    };
    for (const Case &c : cases) {
        const CHIP_S &chip = Chip(c.name);
        EXPECT_EQ(chip.page_enable, c.pm) << c.name;
        EXPECT_EQ(chip.per_enable, c.per) << c.name;
        EXPECT_EQ(chip.bug_reset, c.bugReset) << c.name;
        for (size_t k = 0; k < 3; ++k)
            EXPECT_EQ(chip.pm_buttons[k].enable, c.buttons[k]) << c.name;
    }
    const CHIP_S &first = Chip("kr2401.ini");
    // The match is exact, so the spelling and the space at the end belong to the expected text.
    EXPECT_EQ(first.pm_buttons[2].name, "deep with retension ");
    EXPECT_EQ(first.power_levels.cnt, 8);
    EXPECT_EQ(first.power_levels.name[5], "-4.3dbm");
    EXPECT_EQ(first.rf_modes.cnt, 4);
    EXPECT_EQ(first.rf_modes.name[3], "Private_500K");
    EXPECT_EQ(first.wake_up_io_cnt, 4);
    EXPECT_EQ(first.wake_up_io_names[3], "PD7");
    // "Default" is the text a name keeps when its key is absent, so finding it below cnt means a
    // count larger than the list of names. A record with a count of zero passes without being
    // looked at.
    for (const CHIP_S &chip : *table_) {
        for (int n = 0; n < chip.power_levels.cnt; ++n)
            EXPECT_NE(chip.power_levels.name[static_cast<size_t>(n)], "Default") << chip.file_name;
        for (int n = 0; n < chip.rf_modes.cnt; ++n)
            EXPECT_NE(chip.rf_modes.name[static_cast<size_t>(n)], "Default") << chip.file_name;
    }
}

} // namespace
} // namespace kestran::profiles
