#pragma once
// What the pages offer for one chip: the lists of the selectors, which pages and sleep
// buttons are shown and under which captions. The window fills its controls from it; the
// runner takes its defaults and its choices of names from it.

#include "profiles/ChipProfile.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kestran::station {

// Edit1 as designed: the wake-up time in seconds until the operator types another.
inline constexpr std::string_view kDesignedWakeUpSeconds = "3";

struct SleepButtonState {
    std::string caption;
    bool shown = true; // visible and enabled
};

struct PageState {
    std::vector<std::string> txPins;      // ComboBox5
    std::vector<std::string> rxPins;      // ComboBox6
    std::vector<std::string> powerNames;  // ComboBox2 and ComboBox9
    std::vector<std::string> rfModeNames; // ComboBox3 and ComboBox10
    std::vector<std::string> wakeUpIos;   // ComboBox8
    bool pmPage = true;
    bool perPage = true;
    std::array<SleepButtonState, profiles::kPmButtonCount> sleepButtons;
};

// The pages as designed, before any profile: what stays when there is no profile folder.
PageState DesignedPages();

// The pages after start-up with `first` read: both PA selectors list the pin table's
// names, whatever the PA mode.
PageState StartUpPages(const profiles::CHIP_S &first);

// The pages after the operator chooses `chip`: in firmware PA mode the PA selectors list
// the pa_pin names, the RX list without the TX choice.
PageState ChosenChipPages(const profiles::CHIP_S &chip);

} // namespace kestran::station
