#pragma once
// Reading the profile folder: one INI file per chip type into one CHIP_S record.

#include "profiles/ChipProfile.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kestran::profiles {

// A profile value that cannot be used (a pin register without a bit digit), or a profile
// file too large to be one. The message names the file (and the section, the key and the
// text, control bytes escaped), e.g.
// chipA.ini [ITEM3] gpio: "Default" is not a register and bit such as 800590[4]
class ProfileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ScanResult {
    // The chip selector's items: the file names read, in table order.
    std::vector<std::string> fileNames;
    // What was left out because of the table's capacities, one sentence each, e.g.
    // "23 profile files found; the first 20 are listed".
    std::vector<std::string> notes;
};

// Lists the folder's *.ini entries (any letter case, folders included) ordered by name
// without regard to case, reads the first kMaxProfiles into `table` from index 0; the
// records after the last file read are left empty.
// Throws ProfileError when a pin register cannot be converted, a file is too large, is UTF-32
// text, or UTF-16 text without its byte-order mark or that does not decode.
ScanResult ScanProfileFolder(const std::filesystem::path &folder, ProfileTable &table);

// Reads one file into `record` (which should start empty). Counts above a capacity are
// cut to it and reported through `notes` when given.
void ReadChipProfile(const std::filesystem::path &path, CHIP_S &record,
                     std::vector<std::string> *notes = nullptr);

// "8005a1[4]" -> reg "8005a1", bit 4. Throws std::invalid_argument when the bit
// character is not a decimal digit.
REG_S SplitRegSpec(std::string_view text);

} // namespace kestran::profiles
