#pragma once
// One chip profile (one INI file of the profile folder) and the table of them.
// Plain records with fixed capacities; filled once at start-up, read-only afterwards.

#include <array>
#include <cstdint>
#include <string>

namespace kestran::profiles {

inline constexpr int kMaxProfiles = 20;
inline constexpr int kMaxPins = 80;
inline constexpr int kMaxPowerLevels = 100;
inline constexpr int kMaxRfModes = 50;
inline constexpr int kMaxWakeUpIos = 80;
inline constexpr int kPmButtonCount = 3;

// A register and one bit in it: `reg` is the address as hex digits without a prefix.
struct REG_S {
    std::string reg;
    uint8_t bit = 0;
};

struct PIN_OUTPUT_S {
    std::string name;
    REG_S gpio;
    REG_S oen;
    REG_S ie;
    REG_S output;
};

struct POWER_LEVEL_S {
    int32_t cnt = 0;
    std::array<std::string, kMaxPowerLevels> name;
};

struct RF_MODE_S {
    int32_t cnt = 0;
    std::array<std::string, kMaxRfModes> name;
};

struct BUTTON_SHOW_S {
    bool enable = false;
    std::string name;
};

struct CHIP_S {
    std::string file_name;
    int32_t GPIO_CNT = 0;
    std::array<PIN_OUTPUT_S, kMaxPins> pins;
    bool common_gpio = false;
    bool common_ie = false;
    bool common_oen = false;
    bool common_output = false;
    POWER_LEVEL_S power_levels;
    RF_MODE_S rf_modes;
    int32_t swire_laddr = 0;
    bool bug_reset = false;
    bool page_enable = false;
    bool per_enable = false;
    std::array<BUTTON_SHOW_S, kPmButtonCount> pm_buttons;
    int32_t wake_up_io_cnt = 0;
    std::array<std::string, kMaxWakeUpIos> wake_up_io_names;
    bool pa_enable = false;
    std::string pa_pin;
};

using ProfileTable = std::array<CHIP_S, kMaxProfiles>;

// The record at a chip selector's item index; an all-zero record when the index is
// outside the table (no selection, no profile folder).
const CHIP_S &SelectedProfile(const ProfileTable &table, int itemIndex);

// The pin entry at a selector's item index, or nullptr when the profile has none there.
const PIN_OUTPUT_S *PinAt(const CHIP_S &profile, int itemIndex);

} // namespace kestran::profiles
