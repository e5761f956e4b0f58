/*
 * Turns selector indexes into profile and pin records, checking the range first, so that -1
 * (nothing chosen) never reaches an array.
 */
#include "profiles/ChipProfile.h"

namespace kestran::profiles {

const CHIP_S &SelectedProfile(const ProfileTable &table, int itemIndex) {
    // Static, so that the returned reference outlives the call.
    static const CHIP_S empty{};
    if (itemIndex < 0 || itemIndex >= static_cast<int>(table.size()))
        return empty;
    return table[static_cast<size_t>(itemIndex)];
}

const PIN_OUTPUT_S *PinAt(const CHIP_S &profile, int itemIndex) {
    if (itemIndex < 0 || itemIndex >= profile.GPIO_CNT || itemIndex >= kMaxPins)
        return nullptr;
    return &profile.pins[static_cast<size_t>(itemIndex)];
}

} // namespace kestran::profiles
