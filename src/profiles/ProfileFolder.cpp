/*
 * Fills the profile table from a folder of INI files. The scan lists and sorts the names, clears
 * the table, then reads each file into the record at the same position, so a name's place in the
 * result is also its index in the table. A reader object holds the parsed file and puts the file's
 * name in front of what it reports. A refused file or a malformed register text ends the whole
 * scan with a ProfileError, while a count above its capacity is only cut and noted.
 */
#include "profiles/ProfileFolder.h"

#include "platform/PrintableText.h"
#include "profiles/IniFile.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <system_error>

namespace kestran::profiles {

namespace {

char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The order an NTFS folder lists names in: compared upper-cased, so that "_", "[", "\",
// "]" and "^" come after the letters ("kr2402a.ini" before "kr2402_pa.ini"); byte order
// breaks ties so that the order never depends on the machine.
bool ListedBefore(const std::string &a, const std::string &b) {
    const auto upperLess = [](char x, char y) {
        // Compared as unsigned, so that bytes above 0x7F come after ASCII even where char is
        // signed.
        return static_cast<unsigned char>(UpperAscii(x)) <
               static_cast<unsigned char>(UpperAscii(y));
    };
    // When neither name is less than the other they differ at most in ASCII case, and only then do
    // the bytes decide: "A.ini" before "a.ini".
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), upperLess))
        return true;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), upperLess))
        return false;
    return a < b;
}

// Only the name counts: a folder called "x.ini" is listed too, and then reads as a profile without
// keys.
bool HasIniExtension(const std::string &name) {
    return LowerAscii(name).ends_with(".ini");
}

std::vector<std::string> ListProfileNames(const std::filesystem::path &folder) {
    std::vector<std::string> names;
    std::error_code error;
    // With an error_code the iterator reports failures instead of throwing: a folder that cannot
    // be opened gives no names, and an error midway keeps those found so far.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        std::string name = it->path().filename().string();
        if (name != "." && name != ".." && HasIniExtension(name))
            names.push_back(std::move(name));
    }
    // Directory iteration has no specified order; without the sort, table positions could change
    // from one run to the next.
    std::sort(names.begin(), names.end(), ListedBefore);
    return names;
}

// Reads one profile file, naming the file in what it reports.
class ProfileReader {
public:
    // The file is loaded in the body, not in the initializer list, because ini_ is declared before
    // fileName_ and the handler needs that name.
    ProfileReader(const std::filesystem::path &path, std::vector<std::string> *notes)
        : fileName_(platform::PrintableText(path.filename().string())), notes_(notes) {
        try {
            ini_ = IniFile::Load(path);
        } catch (const IniFileRefused &error) {
            throw ProfileError(fileName_ + ": " + error.what());
        }
    }

    // 0 stands for a missing key, an empty value and one that does not convert alike.
    int32_t Integer(std::string_view section, std::string_view key) const {
        return ini_.ReadInteger(section, key, 0);
    }
    bool Flag(std::string_view section, std::string_view key) const {
        return ini_.ReadBool(section, key, false);
    }
    // Valid while this reader lives.
    std::string_view Text(std::string_view section, std::string_view key,
                          std::string_view fallback = "Default") const {
        // A key that is present but empty gives the empty text, not the fallback.
        return ini_.Find(section, key).value_or(fallback);
    }

    // A missing key reads as "Default", which is no register either, so each pin that is read must
    // have all four of its registers in the file.
    REG_S Register(std::string_view section, const char *key) const {
        const std::string_view text = Text(section, key);
        try {
            return SplitRegSpec(text);
        } catch (const std::invalid_argument &) {
            throw ProfileError(fileName_ + " [" + std::string(section) + "] " + key + ": \"" +
                               platform::PrintableText(text) +
                               "\" is not a register and bit such as 800590[4]");
        }
    }

    // How many entries of a list to read; a count above the capacity is cut to it.
    int32_t Capped(int32_t &count, int32_t capacity, const std::string &what,
                   const std::string &entries) const {
        // `count` refers to the record's own field, so a GPIO_CNT of 100 becomes 80 there too and
        // later loops stay inside the array. A negative count passes unchanged, and the reading
        // loops then run zero times.
        if (count > capacity) {
            if (notes_ != nullptr)
                notes_->push_back(fileName_ + ": " + what + " " + std::to_string(count) +
                                  "; the first " + std::to_string(capacity) + " " + entries +
                                  " are read");
            count = capacity;
        }
        return count;
    }

private:
    IniFile ini_;
    std::string fileName_;
    std::vector<std::string> *notes_;
};

// A name with a number in it, e.g. "ITEM12" or "button2_name", built in one buffer reused
// from number to number: a profile has hundreds of them.
class NumberedName {
public:
    // The suffix is kept as a view, so its characters must outlive this object; the callers pass
    // literals.
    explicit NumberedName(std::string_view prefix, std::string_view suffix = {})
        : prefixSize_(prefix.size()), suffix_(suffix), text_(prefix) {}

    // The view points into the shared buffer, so the next call on the same object overwrites it:
    // finish with one name before asking for another.
    std::string_view operator()(int32_t n) {
        char digits[16];
        // An int32_t takes at most 11 characters, sign included, so the conversion always fits.
        const auto end = std::to_chars(std::begin(digits), std::end(digits), n).ptr;
        text_.resize(prefixSize_);
        text_.append(digits, end).append(suffix_);
        return text_;
    }

private:
    size_t prefixSize_;
    std::string_view suffix_;
    std::string text_;
};

// Keys count from 0 ("name0", "name1"). The index is not checked here, so `count` must already be
// capped to N; names from `count` on are left as they were.
template <size_t N>
void ReadNames(const ProfileReader &reader, const char *section, int32_t count,
               std::array<std::string, N> &names) {
    NumberedName key("name");
    for (int32_t n = 0; n < count; ++n)
        names[static_cast<size_t>(n)] = reader.Text(section, key(n));
}

} // namespace

// The register is what stands before the first '[' and the bit is the one character after it:
// "800590[4]" gives "800590" and 4. Without a bracket the register stays empty and the first
// character is the bit. Whatever follows the digit is ignored.
REG_S SplitRegSpec(std::string_view text) {
    const size_t bracket = text.find('[');
    REG_S spec;
    size_t digitAt = 0;
    if (bracket != std::string_view::npos) {
        spec.reg = std::string(text.substr(0, bracket));
        digitAt = bracket + 1;
    }
    // The length is tested first, since a text may be empty or end at its bracket; substr at
    // exactly the end then gives an empty text for the message.
    if (digitAt >= text.size() || text[digitAt] < '0' || text[digitAt] > '9')
        throw std::invalid_argument("'" + std::string(text.substr(digitAt, 1)) +
                                    "' is not a valid integer value");
    spec.bit = static_cast<uint8_t>(text[digitAt] - '0');
    return spec;
}

// Writes into the record without clearing it, so entries beyond the counts keep what they held,
// and a throw leaves it partly filled. The file_name field is left to the caller.
void ReadChipProfile(const std::filesystem::path &path, CHIP_S &record,
                     std::vector<std::string> *notes) {
    const ProfileReader reader(path, notes);
    record.GPIO_CNT = reader.Integer("common", "GPIO_CNT");
    const int32_t pinCount = reader.Capped(record.GPIO_CNT, kMaxPins, "GPIO_CNT", "pins");
    record.common_gpio = reader.Flag("common", "gpio");
    record.common_ie = reader.Flag("common", "ie");
    record.common_oen = reader.Flag("common", "oen");
    record.common_output = reader.Flag("common", "output");
    record.swire_laddr = reader.Integer("common", "swire_laddr");
    record.bug_reset = reader.Flag("common", "bug_reset");
    record.pa_enable = reader.Flag("PA", "Enable");
    record.pa_pin = reader.Text("PA", "pa_pin", "");

    NumberedName item("ITEM");
    for (int32_t n = 0; n < pinCount; ++n) {
        const std::string_view section = item(n);
        PIN_OUTPUT_S &pin = record.pins[static_cast<size_t>(n)];
        pin.name = reader.Text(section, "name");
        pin.gpio = reader.Register(section, "gpio");
        pin.oen = reader.Register(section, "oen");
        pin.ie = reader.Register(section, "ie");
        pin.output = reader.Register(section, "output");
    }

    POWER_LEVEL_S &power = record.power_levels;
    power.cnt = reader.Integer("power_lever", "cnt");
    ReadNames(reader, "power_lever",
              reader.Capped(power.cnt, kMaxPowerLevels, "power_lever cnt", "power level names"),
              power.name);

    RF_MODE_S &modes = record.rf_modes;
    modes.cnt = reader.Integer("rf_mode", "cnt");
    ReadNames(reader, "rf_mode",
              reader.Capped(modes.cnt, kMaxRfModes, "rf_mode cnt", "RF mode names"), modes.name);

    record.page_enable = reader.Flag("pm", "page_enable");
    NumberedName buttonName("button", "_name");
    NumberedName buttonEnable("button", "_enable");
    for (int k = 0; k < kPmButtonCount; ++k) {
        record.pm_buttons[static_cast<size_t>(k)].name = reader.Text("pm", buttonName(k));
        record.pm_buttons[static_cast<size_t>(k)].enable = reader.Flag("pm", buttonEnable(k));
    }
    record.per_enable = reader.Flag("per", "per_enable");

    record.wake_up_io_cnt = reader.Integer("pm", "wake_up_io_cnt");
    ReadNames(
        reader, "pm",
        reader.Capped(record.wake_up_io_cnt, kMaxWakeUpIos, "wake_up_io_cnt", "wake-up IO names"),
        record.wake_up_io_names);
}

ScanResult ScanProfileFolder(const std::filesystem::path &folder, ProfileTable &table) {
    ScanResult result;
    std::vector<std::string> names = ListProfileNames(folder);
    if (names.size() > static_cast<size_t>(kMaxProfiles)) {
        result.notes.push_back(std::to_string(names.size()) + " profile files found; the first " +
                               std::to_string(kMaxProfiles) + " are listed");
        // Cut after sorting, so the files kept are the first in listing order.
        names.resize(kMaxProfiles);
    }
    // Clears what an earlier scan left, including the records past the last file.
    table.fill(CHIP_S{});
    for (size_t i = 0; i < names.size(); ++i) {
        result.fileNames.push_back(names[i]);
        table[i].file_name = names[i];
        // A throw here loses the notes gathered so far, while the table keeps the records already
        // read.
        ReadChipProfile(folder / names[i], table[i], &result.notes);
    }
    return result;
}

} // namespace kestran::profiles
