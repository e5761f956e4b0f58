#pragma once
// What the RF page's PA controls show when a command runs: the "PA" tick and the TX and
// RX pin selectors' item indexes and texts.

#include "profiles/ChipProfile.h"

#include <string>

namespace kestran::rf {

struct PaSelection {
    bool ticked = false; // CheckBox1 "PA"
    int txIndex = -1;    // ComboBox5's item index
    int rxIndex = -1;    // ComboBox6's item index
    std::string txText;  // ComboBox5's shown text
    std::string rxText;  // ComboBox6's shown text
};

// The test commands switch the PA themselves only when "PA" is ticked in direct PA mode.
inline bool DrivesPaDirectly(const profiles::CHIP_S &profile, const PaSelection &pa) {
    return pa.ticked && !profile.pa_enable;
}

} // namespace kestran::rf
