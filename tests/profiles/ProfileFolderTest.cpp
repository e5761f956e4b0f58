/*
 * Turns small INI texts into profile files in a temporary folder and checks the records, notes and
 * errors that come back. The fixture's Read parses one text into a new CHIP_S, so a test can read
 * several profiles in turn; the scan tests fill the folder themselves and compare the returned
 * list with the ProfileTable. SplitRegSpec, which cuts a register text into register and bit, is
 * tested without the fixture. Two outcomes run through the tests: a count above capacity is cut
 * and leaves a note, while a register text that does not convert ends the read or the scan with
 * ProfileError.
 */
#include "profiles/ProfileFolder.h"

#include "TempFolder.h"
#include "profiles/IniFile.h"

#include <gtest/gtest.h>

#include <memory>

namespace kestran::profiles {
namespace {

// One pin entry with all four registers in the HEX[digit] notation.
std::string PinSection(int n, const std::string &name, const std::string &reg, int bit) {
    // `reg` is the register without its last digit, which each key adds for itself. PinSection(1,
    // "PD7", "80059", 7) gives gpio=800596[7], oen=800592[7], ie=800591[7] and output=800593[7],
    // so two swapped keys would show up in a test.
    const std::string b = "[" + std::to_string(bit) + "]";
    return "[ITEM" + std::to_string(n) + "]\nname=" + name + "\ngpio=" + reg + "6" + b +
           "\noen=" + reg + "2" + b + "\nie=" + reg + "1" + b + "\noutput=" + reg + "3" + b + "\n";
}

// GoogleTest builds a new fixture for each test, so the folder, notes and table start fresh;
// record_ is null until Read has run.
class ProfileFolderTest : public ::testing::Test {
protected:
    // Reads `content` as the profile file `name`.
    const CHIP_S &Read(const std::string &content, const std::string &name = "chipA.ini") {
        // Replacing the record keeps values of an earlier profile out of this one, but it also
        // ends the life of the object that an earlier Read returned by reference.
        record_ = std::make_unique<CHIP_S>();
        notes_.clear();
        // When this throws, record_ still holds what was stored up to then, and a test can look at
        // it there.
        ReadChipProfile(folder_.Write(name, content), *record_, &notes_);
        return *record_;
    }

    TempFolder folder_;
    std::unique_ptr<CHIP_S> record_;
    std::vector<std::string> notes_;
    ProfileTable table_{};
};

TEST_F(ProfileFolderTest, EmptyFileGivesEveryDefault) {
    const CHIP_S &chip = Read("");
    EXPECT_EQ(chip.GPIO_CNT, 0);
    EXPECT_FALSE(chip.common_gpio || chip.common_ie || chip.common_oen || chip.common_output);
    EXPECT_EQ(chip.swire_laddr, 0);
    EXPECT_FALSE(chip.bug_reset);
    EXPECT_FALSE(chip.pa_enable);
    EXPECT_EQ(chip.pa_pin, "");
    EXPECT_EQ(chip.power_levels.cnt, 0);
    EXPECT_EQ(chip.rf_modes.cnt, 0);
    EXPECT_FALSE(chip.page_enable);
    EXPECT_FALSE(chip.per_enable);
    // Button names have no count in front of them, so they are looked up even in an empty file and
    // come back as "Default".
    for (const BUTTON_SHOW_S &button : chip.pm_buttons) {
        EXPECT_EQ(button.name, "Default");
        EXPECT_FALSE(button.enable);
    }
    EXPECT_EQ(chip.wake_up_io_cnt, 0);
    // These names lie behind a count. With a count of 0 none is looked up, so they keep the empty
    // string instead of "Default".
    EXPECT_EQ(chip.pins[0].name, "");
    EXPECT_EQ(chip.power_levels.name[0], "");
    EXPECT_EQ(chip.wake_up_io_names[0], "");
    EXPECT_TRUE(notes_.empty());
}

TEST_F(ProfileFolderTest, ReadsEveryKey) {
    // Numbers may be decimal, 0x or $ hexadecimal: GPIO_CNT=0x2 and cnt=$2 both read as 2. For a
    // flag every non-zero number tried here means true, -1 and 2 included. The key name0 stands in
    // three sections, so a lookup that ignored the section would mix up the lists.
    const CHIP_S &chip = Read("[common]\nGPIO_CNT=0x2\ngpio=1\nie=$1\noen=-1\noutput=2\n"
                              "swire_laddr=2\nbug_reset=1\n"
                              "[pa]\nenable=1\npa_pin=PB4, PC:0-2\n" +
                              PinSection(0, "PA0", "80058", 0) + PinSection(1, "PD7", "80059", 7) +
                              "[power_lever]\ncnt=2\nname0=7dbm\nname1=-4.3dbm\n"
                              "[rf_mode]\ncnt=$2\nname0=BLE_2M\nname1=Zigbee_250K\n"
                              "[pm]\npage_enable=1\nbutton0_name=deep\nbutton0_enable=1\n"
                              "button1_name=suspend\nbutton2_name=\"deep with retension \"\n"
                              "button2_enable=1\nwake_up_io_cnt=1\nname0=PB3\n"
                              "[per]\nper_enable=1\n");
    EXPECT_EQ(chip.GPIO_CNT, 2);
    EXPECT_TRUE(chip.common_gpio && chip.common_ie && chip.common_oen && chip.common_output);
    EXPECT_EQ(chip.swire_laddr, 2);
    EXPECT_TRUE(chip.bug_reset);
    EXPECT_TRUE(chip.pa_enable);
    // The value is kept as one text, with its comma, colon and inner space; nothing is split at
    // this stage.
    EXPECT_EQ(chip.pa_pin, "PB4, PC:0-2");
    EXPECT_EQ(chip.pins[0].name, "PA0");
    EXPECT_EQ(chip.pins[0].gpio.reg, "800586");
    EXPECT_EQ(chip.pins[0].oen.reg, "800582");
    EXPECT_EQ(chip.pins[0].ie.reg, "800581");
    EXPECT_EQ(chip.pins[0].output.reg, "800583");
    EXPECT_EQ(chip.pins[1].name, "PD7");
    EXPECT_EQ(chip.pins[1].output.reg, "800593");
    EXPECT_EQ(chip.pins[1].output.bit, 7);
    EXPECT_EQ(chip.power_levels.cnt, 2);
    EXPECT_EQ(chip.power_levels.name[1], "-4.3dbm");
    EXPECT_EQ(chip.rf_modes.cnt, 2);
    EXPECT_EQ(chip.rf_modes.name[1], "Zigbee_250K");
    EXPECT_TRUE(chip.page_enable);
    EXPECT_EQ(chip.pm_buttons[0].name, "deep");
    EXPECT_TRUE(chip.pm_buttons[0].enable);
    EXPECT_EQ(chip.pm_buttons[1].name, "suspend");
    EXPECT_FALSE(chip.pm_buttons[1].enable);
    // The quotes are taken off but the space before the closing one stays, so a name can end in a
    // space.
    EXPECT_EQ(chip.pm_buttons[2].name, "deep with retension ");
    EXPECT_EQ(chip.wake_up_io_cnt, 1);
    EXPECT_EQ(chip.wake_up_io_names[0], "PB3");
    EXPECT_TRUE(chip.per_enable);
}

TEST_F(ProfileFolderTest, MissingNamesDefaultButEmptyNamesStayEmpty) {
    // An absent key and an empty one differ: [rf_mode] has "name0=" and no name1, so its two names
    // become "" and "Default".
    const CHIP_S &chip = Read("[power_lever]\ncnt=2\nname0=7dbm\n"
                              "[rf_mode]\ncnt=2\nname0=\n"
                              "[pm]\nbutton1_enable=1\nwake_up_io_cnt=2\nname1=PA1\n"
                              "[pa]\npa_pin=\n");
    EXPECT_EQ(chip.power_levels.name[0], "7dbm");
    EXPECT_EQ(chip.power_levels.name[1], "Default");
    EXPECT_EQ(chip.rf_modes.name[0], "");
    EXPECT_EQ(chip.rf_modes.name[1], "Default");
    // The flag and the name of a button are separate keys, so a button can be enabled without
    // having been named.
    EXPECT_TRUE(chip.pm_buttons[1].enable);
    EXPECT_EQ(chip.pm_buttons[1].name, "Default");
    // Names keep their own index. With name0 missing, PA1 stays in slot 1 and does not move up.
    EXPECT_EQ(chip.wake_up_io_names[0], "Default");
    EXPECT_EQ(chip.wake_up_io_names[1], "PA1");
    EXPECT_EQ(chip.pa_pin, "");
}

TEST_F(ProfileFolderTest, BooleansAreNumbers) {
    // Text that is not a number reads as 0, so "true" and "yes" both give false; only numbers
    // other than 0 switch a flag on.
    const CHIP_S &chip = Read(
        "[common]\nbug_reset=true\ngpio=2\nie=-1\noen=0\noutput=1 ; on\n[per]\nper_enable=yes\n");
    EXPECT_FALSE(chip.bug_reset);
    EXPECT_TRUE(chip.common_gpio);
    EXPECT_TRUE(chip.common_ie);
    EXPECT_FALSE(chip.common_oen);
    EXPECT_FALSE(chip.common_output); // no inline comments: "1 ; on" is not a number
    EXPECT_FALSE(chip.per_enable);
}

TEST_F(ProfileFolderTest, CountsZeroOrNegativeReadNothing) {
    struct Case {
        std::string count;
        int32_t stored;
    };
    // Counts are signed 32-bit values, so $FFFFFFFF is stored as -1, and "many" falls back to 0. A
    // negative count is kept as it is, not raised to 0, so code that uses a count must expect
    // values below zero.
    const Case cases[] = {{"0", 0}, {"-3", -3}, {"$FFFFFFFF", -1}, {"many", 0}};
    for (const Case &c : cases) {
        const CHIP_S &chip =
            Read("[common]\nGPIO_CNT=" + c.count + "\n" + PinSection(0, "PA0", "80058", 0) +
                 "[power_lever]\ncnt=" + c.count + "\nname0=7dbm\n[rf_mode]\ncnt=" + c.count +
                 "\nname0=BLE_1M\n[pm]\nwake_up_io_cnt=" + c.count + "\nname0=PA0\n");
        EXPECT_EQ(chip.GPIO_CNT, c.stored) << c.count;
        EXPECT_EQ(chip.power_levels.cnt, c.stored) << c.count;
        EXPECT_EQ(chip.rf_modes.cnt, c.stored) << c.count;
        EXPECT_EQ(chip.wake_up_io_cnt, c.stored) << c.count;
        // The file does hold an entry 0 for each list, so a loop that ran even once would put a
        // name here.
        EXPECT_EQ(chip.pins[0].name, "") << c.count;
        EXPECT_EQ(chip.power_levels.name[0], "") << c.count;
        EXPECT_EQ(chip.rf_modes.name[0], "") << c.count;
        EXPECT_EQ(chip.wake_up_io_names[0], "") << c.count;
    }
}

TEST_F(ProfileFolderTest, HexPinCountReadsThatManyPins) {
    // 0x10 is 16 while 17 sections are written, so the test sees both a count read too low and a
    // read that goes one pin too far.
    std::string content = "[common]\nGPIO_CNT=0x10\n";
    for (int n = 0; n < 17; ++n)
        content += PinSection(n, "P" + std::to_string(n), "80058", 1);
    const CHIP_S &chip = Read(content);
    EXPECT_EQ(chip.GPIO_CNT, 16);
    EXPECT_EQ(chip.pins[15].name, "P15");
    // [ITEM16] is in the file, but the indexes read are 0 to 15.
    EXPECT_EQ(chip.pins[16].name, "");
}

TEST_F(ProfileFolderTest, CountsAboveCapacityAreCut) {
    // All 81 sections are valid, so the cut to 80 comes from the capacity and not from a pin that
    // is missing.
    std::string content = "[common]\nGPIO_CNT=81\n";
    for (int n = 0; n < 81; ++n)
        content += PinSection(n, "P" + std::to_string(n), "80058", 1);
    // 2147483647 is the largest int32_t. The count has to be cut before it drives a loop, or the
    // writes would run past the arrays.
    content += "[power_lever]\ncnt=101\n[rf_mode]\ncnt=51\n[pm]\nwake_up_io_cnt=2147483647\n";
    const CHIP_S &chip = Read(content);
    // The record stores the cut count, not the one in the file, so a loop up to it stays inside
    // the array.
    EXPECT_EQ(chip.GPIO_CNT, kMaxPins);
    EXPECT_EQ(chip.pins[kMaxPins - 1].name, "P79");
    EXPECT_EQ(chip.power_levels.cnt, kMaxPowerLevels);
    EXPECT_EQ(chip.power_levels.name[kMaxPowerLevels - 1], "Default");
    EXPECT_EQ(chip.rf_modes.cnt, kMaxRfModes);
    EXPECT_EQ(chip.wake_up_io_cnt, kMaxWakeUpIos);
    // Each note gives the count as the file had it. The comparison also fixes the order: pins,
    // power levels, RF modes, wake-up IOs.
    const std::vector<std::string> expected = {
        "chipA.ini: GPIO_CNT 81; the first 80 pins are read",
        "chipA.ini: power_lever cnt 101; the first 100 power level names are read",
        "chipA.ini: rf_mode cnt 51; the first 50 RF mode names are read",
        "chipA.ini: wake_up_io_cnt 2147483647; the first 80 wake-up IO names are read",
    };
    EXPECT_EQ(notes_, expected);
}

TEST_F(ProfileFolderTest, CountsAtCapacityAreReadWithoutNote) {
    // Names are numbered from 0, so name99 is the last one that a count of 100 reaches. A count
    // equal to the capacity loses nothing and gives no note.
    const CHIP_S &chip = Read("[power_lever]\ncnt=100\nname99=last\n");
    EXPECT_EQ(chip.power_levels.cnt, 100);
    EXPECT_EQ(chip.power_levels.name[99], "last");
    EXPECT_TRUE(notes_.empty());
}

TEST(SplitRegSpec, Rules) {
    struct Case {
        std::string text;
        std::string reg;
        uint8_t bit;
    };
    // The first '[' divides the text: what stands before it is the register, and the one character
    // after it must be the bit digit. "a[2[b]" therefore gives "a" and 2. Digits 8 and 9 are
    // accepted like the others, and the register part may be empty.
    const Case cases[] = {
        {"800590[4]", "800590", 4},
        {"800590[12]", "800590", 1}, // one digit only
        {"8005a1[7", "8005a1", 7},   // what follows the digit is not examined
        {"800590[9]x", "800590", 9},
        {"5", "", 5},
        {"7abc", "", 7},
        {"800590", "", 8}, // no '[': the first character is the bit
        {"[3]", "", 3},
        {"a[2[b]", "a", 2},
    };
    for (const Case &c : cases) {
        const REG_S spec = SplitRegSpec(c.text);
        EXPECT_EQ(spec.reg, c.reg) << c.text;
        EXPECT_EQ(spec.bit, c.bit) << c.text;
    }
}

TEST(SplitRegSpec, TextWithoutABitDigitIsRejected) {
    // "Default" is what a missing key reads as, so rejecting it turns a missing register into an
    // error. " 5" fails because spaces are not skipped, and "a[b[2]" because only the character
    // after the first '[' is tried.
    for (const char *text :
         {"Default", "", "800590[", "800590[x]", "800590[ 4]", "800590[-1]", "[]", " 5", "a[b[2]"})
        EXPECT_THROW(SplitRegSpec(text), std::invalid_argument) << "'" << text << "'";
}

TEST_F(ProfileFolderTest, UnconvertiblePinRegisterNamesFileSectionKeyAndText) {
    struct Case {
        std::string item3;
        std::string message;
    };
    // The first and last case leave out a key, so the text shown is the "Default" put in its
    // place; the middle one has a letter where the digit belongs.
    const Case cases[] = {
        {"name=PB3\noen=80058a[3]\nie=800589[3]\noutput=80058b[3]\n",
         "chipA.ini [ITEM3] gpio: \"Default\" is not a register and bit such as 800590[4]"},
        {"gpio=80058e[3]\noen=80058a[x]\nie=800589[3]\noutput=80058b[3]\n",
         "chipA.ini [ITEM3] oen: \"80058a[x]\" is not a register and bit such as 800590[4]"},
        {"gpio=80058e[3]\noen=80058a[3]\nie=800589[3]\n",
         "chipA.ini [ITEM3] output: \"Default\" is not a register and bit such as 800590[4]"},
    };
    for (const Case &c : cases) {
        std::string content = "[common]\nGPIO_CNT=4\n";
        // Pins 0 to 2 are good, so the error can only come from [ITEM3], the last pin that
        // GPIO_CNT=4 reaches.
        for (int n = 0; n < 3; ++n)
            content += PinSection(n, "PA" + std::to_string(n), "80058", n);
        content += "[ITEM3]\n" + c.item3;
        try {
            Read(content);
            ADD_FAILURE() << "no error for " << c.item3;
        } catch (const ProfileError &error) {
            EXPECT_STREQ(error.what(), c.message.c_str());
        }
        // Read threw before it could return its reference, so the half-filled record is reached
        // through the fixture.
        EXPECT_EQ(record_->pins[2].name, "PA2"); // entries before the bad one were stored
    }
}

// A message must show the whole text: a NUL would end it, a line end would split it.
TEST_F(ProfileFolderTest, ControlBytesInAPinRegisterAreEscapedInTheMessage) {
    // The NUL is added as a char because a literal turned into a std::string ends at its first
    // NUL. Written in one literal, "\058e" would also be taken as the octal escape \05 followed by
    // "8e".
    const std::string value = std::string("80") + '\0' + "58e\x01[x]\t\x7F tail";
    try {
        Read("[common]\nGPIO_CNT=1\n[ITEM0]\ngpio=" + value + "\n");
        ADD_FAILURE() << "no error";
    } catch (const ProfileError &error) {
        // The tab has a short escape and the other control bytes become \x with two digits, so the
        // text shows 80, \x00 and then 58e.
        EXPECT_STREQ(error.what(),
                     "chipA.ini [ITEM0] gpio: \"80\\x0058e\\x01[x]\\t\\x7F tail\" is not "
                     "a register and bit such as 800590[4]");
    }
}

TEST_F(ProfileFolderTest, ScanNamesAProfileFileAboveTheCap) {
    folder_.Write("a.ini", "[common]\nswire_laddr=1\n");
    // resize_file sets a length of 107374182400 bytes without writing them. The shift needs the
    // 64-bit operand, since 100 << 30 does not fit in an int. The good a.ini beside it shows that
    // the error names the file at fault.
    std::filesystem::resize_file(folder_.Write("zz.ini", ""), uintmax_t{100} << 30);
    try {
        ScanProfileFolder(folder_.path(), table_);
        ADD_FAILURE() << "no error";
    } catch (const ProfileError &error) {
        EXPECT_EQ(std::string(error.what()), "zz.ini: larger than " +
                                                 std::to_string(kMaxIniFileBytes) +
                                                 " bytes, the most a profile file may hold");
    }
}

TEST_F(ProfileFolderTest, ScanNamesAProfileFileInUtf16ThatDoesNotRead) {
    folder_.Write("a.ini", "[common]\nswire_laddr=1\n");
    // The length is passed because the bytes contain NULs. After the byte order mark FE FF come 00
    // 5B, which is "[", and a lone 00, half a character: five bytes, an odd number.
    folder_.Write("u16.ini", std::string("\xFE\xFF\0[\0", 5));
    try {
        ScanProfileFolder(folder_.path(), table_);
        ADD_FAILURE() << "no error";
    } catch (const ProfileError &error) {
        EXPECT_EQ(std::string(error.what()), "u16.ini: UTF-16 (big-endian) text that does not "
                                             "read (an odd number of bytes); save it again as "
                                             "Unicode, ANSI or UTF-8");
    }
}

TEST_F(ProfileFolderTest, ScanListsIniEntriesWithoutRegardToCase) {
    // Three different values show which file went into which table entry. "A.ini" and "a.ini" are
    // two files only on a file system that tells case apart.
    folder_.Write("b.INI", "[common]\nswire_laddr=1\n");
    folder_.Write("A.ini", "[common]\nswire_laddr=2\n");
    folder_.Write("a.ini", "[common]\nswire_laddr=3\n");
    folder_.Write("c.Ini", "");
    folder_.Write("readme.txt", "");
    folder_.Write("d.ini.bak", "");
    folder_.Write("\xE9t\xE9.ini", ""); // not UTF-8: kept as the name's bytes
    // Entries are chosen by the ending of their name alone, so this folder is listed while "sub"
    // is not.
    std::filesystem::create_directory(folder_.path() / "x.ini");
    std::filesystem::create_directory(folder_.path() / "sub");

    const ScanResult result = ScanProfileFolder(folder_.path(), table_);
    const std::vector<std::string> expected = {"A.ini", "a.ini", "b.INI",
                                               "c.Ini", "x.ini", "\xE9t\xE9.ini"};
    EXPECT_EQ(result.fileNames, expected);
    EXPECT_TRUE(result.notes.empty());
    // The list and the table run in step: entry i of the table belongs to name i of the list.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(table_[i].file_name, expected[i]);
    EXPECT_EQ(table_[0].swire_laddr, 2);
    EXPECT_EQ(table_[1].swire_laddr, 3);
    EXPECT_EQ(table_[2].swire_laddr, 1);
    EXPECT_EQ(table_[4].pm_buttons[0].name, "Default"); // the folder reads as an empty profile
    // The entry after the last file has an empty name.
    EXPECT_EQ(table_[6].file_name, "");
}

// As an NTFS folder lists them: names compared upper-cased, so the characters between the
// upper- and the lower-case letters ("_", "[", "\\", "]", "^") come after the letters.
TEST_F(ProfileFolderTest, ScanListsNamesInNtfsOrder) {
    for (const char *name : {"kr2402_pa.ini", "kr2402a.ini", "kr2402^.ini", "kr2402[x].ini",
                             "kr2402Z.ini", "kr2402-b.ini", "kr24020.ini"})
        folder_.Write(name, "");
    // All names share "kr2402", so the next character decides: - is 0x2D, 0 is 0x30, A is 0x41, Z
    // is 0x5A, [ is 0x5B, ^ is 0x5E and _ is 0x5F. Compared in lower case, a and z would be 0x61
    // and 0x7A and come after the three symbols.
    const ScanResult result = ScanProfileFolder(folder_.path(), table_);
    EXPECT_EQ(result.fileNames,
              (std::vector<std::string>{"kr2402-b.ini", "kr24020.ini", "kr2402a.ini", "kr2402Z.ini",
                                        "kr2402[x].ini", "kr2402^.ini", "kr2402_pa.ini"}));
}

TEST_F(ProfileFolderTest, ScanOfAnEmptyFolderLeavesTheTableEmpty) {
    // Stands for an entry left by an earlier scan; a scan has to clear the table even when it
    // finds no file to put there.
    table_[0].file_name = "stale.ini";
    const ScanResult result = ScanProfileFolder(folder_.path(), table_);
    EXPECT_TRUE(result.fileNames.empty());
    EXPECT_EQ(table_[0].file_name, "");
}

TEST_F(ProfileFolderTest, ScanReadsTheFirstTwentyFiles) {
    // The two-digit numbers make the order of names the order of numbers, and each file carries
    // its own number as swire_laddr.
    for (int n = 0; n < 23; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "chip%02d.ini", n);
        folder_.Write(name, "[common]\nswire_laddr=" + std::to_string(n) + "\n");
    }
    const ScanResult result = ScanProfileFolder(folder_.path(), table_);
    // The test must stop here if the size is wrong, because back() on an empty vector is
    // undefined.
    ASSERT_EQ(result.fileNames.size(), 20u);
    EXPECT_EQ(result.fileNames.back(), "chip19.ini");
    EXPECT_EQ(table_[19].swire_laddr, 19);
    // The note counts all files found, so they are counted before the list is cut.
    EXPECT_EQ(result.notes,
              std::vector<std::string>{"23 profile files found; the first 20 are listed"});
}

TEST_F(ProfileFolderTest, ScanCollectsCapacityNotesAndStopsAtABadPin) {
    folder_.Write("a.ini", "[rf_mode]\ncnt=60\n");
    folder_.Write("b.ini", "[common]\nGPIO_CNT=1\n[ITEM0]\ngpio=bad\n");
    folder_.Write("c.ini", "[common]\nswire_laddr=1\n");
    // "bad" has no '[' and does not begin with a digit, so the scan ends at b.ini.
    EXPECT_THROW(ScanProfileFolder(folder_.path(), table_), ProfileError);
    // The name is in the table although its profile failed, so it was stored before the registers
    // were converted. c.ini was never reached.
    EXPECT_EQ(table_[1].file_name, "b.ini");
    EXPECT_EQ(table_[2].file_name, "");

    std::filesystem::remove(folder_.path() / "b.ini");
    // The same table is scanned again after the failure; c.ini now moves up into the second place.
    const ScanResult result = ScanProfileFolder(folder_.path(), table_);
    EXPECT_EQ(result.fileNames, (std::vector<std::string>{"a.ini", "c.ini"}));
    EXPECT_EQ(result.notes, std::vector<std::string>{
                                "a.ini: rf_mode cnt 60; the first 50 RF mode names are read"});
}

TEST_F(ProfileFolderTest, ScanOfAMissingFolderFindsNothing) {
    // A folder that does not exist gives an empty result, not an exception.
    const ScanResult result = ScanProfileFolder(folder_.path() / "none", table_);
    EXPECT_TRUE(result.fileNames.empty());
}

} // namespace
} // namespace kestran::profiles
