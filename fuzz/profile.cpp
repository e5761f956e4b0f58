// The INI reader and ReadChipProfile on arbitrary file content: no value spans a line, no
// count passes its table's capacity, and every bit number is one decimal digit.

#include "FuzzCheck.h"
#include "profiles/IniFile.h"
#include "profiles/ProfileFolder.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace kestran::profiles;

namespace {

const std::filesystem::path &ProfilePath() {
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("kestran-fuzz-" + std::to_string(::getpid()) + ".ini");
    return path;
}

void CheckIni(const IniFile &ini) {
    for (const char *section : {"common", "ITEM0", "pm", "PA"}) {
        for (const char *key : {"GPIO_CNT", "name", "gpio", "pa_pin", "name0"}) {
            const auto value = ini.ReadString(section, key);
            if (value)
                FUZZ_CHECK(value->find_first_of("\r\n") == std::string::npos);
            FUZZ_CHECK(ini.ReadBool(section, key, false) ==
                       (ini.ReadInteger(section, key, 0) != 0));
        }
    }
}

void CheckRecord(const CHIP_S &record) {
    FUZZ_CHECK(record.GPIO_CNT <= kMaxPins);
    FUZZ_CHECK(record.power_levels.cnt <= kMaxPowerLevels);
    FUZZ_CHECK(record.rf_modes.cnt <= kMaxRfModes);
    FUZZ_CHECK(record.wake_up_io_cnt <= kMaxWakeUpIos);
    for (const PIN_OUTPUT_S &pin : record.pins)
        for (const REG_S *reg : {&pin.gpio, &pin.oen, &pin.ie, &pin.output})
            FUZZ_CHECK(reg->bit <= 9);
    // Entries past a count are never read.
    for (int32_t n = record.GPIO_CNT < 0 ? 0 : record.GPIO_CNT; n < kMaxPins; ++n)
        FUZZ_CHECK(record.pins[static_cast<size_t>(n)].name.empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string content(reinterpret_cast<const char *>(data), size);
    CheckIni(IniFile(content));

    std::ofstream(ProfilePath(), std::ios::binary | std::ios::trunc)
        .write(content.data(), static_cast<std::streamsize>(content.size()));
    CHIP_S record;
    std::vector<std::string> notes;
    try {
        ReadChipProfile(ProfilePath(), record, &notes);
    } catch (const ProfileError &) {
        // A pin register without a bit digit: the documented way out.
    }
    CheckRecord(record);
    return 0;
}
