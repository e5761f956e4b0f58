#pragma once
// What the bench's set-up says a simulated board is: the link variant of its chip, which
// also places its command block, and, once its chip type is known, the chip's resources.
// A board whose resources are not declared is checked only for what every chip of its
// family has in common (see MemoryMap.h and CommandRules.h).

#include "profiles/ChipProfile.h"

#include <cstdint>
#include <optional>
#include <set>

namespace kestran::sim {

struct ChipResources {
    std::set<uint32_t> gpioRegisters; // one-byte registers, read and written
    uint32_t powerLevels = 0;         // TX power indexes 0 .. powerLevels - 1
    uint32_t rfModes = 0;             // RF mode indexes 0 .. rfModes - 1
    uint32_t wakeUpPins = 0;          // wake-up pin indexes 0 .. wakeUpPins - 1
};

struct BoardDescription {
    int32_t linkVariant = 0; // the profile's swire_laddr
    std::optional<ChipResources> resources;
};

// A board of the profile's chip type: its link variant, the registers of its pin table
// (entries whose register text is not a hex address are left out) and the sizes of its
// power, RF mode and wake-up lists.
BoardDescription DescribeChip(const profiles::CHIP_S &chip);

} // namespace kestran::sim
