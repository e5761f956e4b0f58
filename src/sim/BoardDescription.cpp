/*
 * Turns a chip profile into the limits a simulated board is checked against. Counts are bounded
 * before use, and register texts are parsed into one set, so a register shared by several pins
 * appears once.
 */
#include "sim/BoardDescription.h"

#include "platform/IntegerText.h"

#include <algorithm>

namespace kestran::sim {

namespace {
uint32_t ListSize(int32_t count, int capacity) {
    // A count of -1 becomes 0 instead of wrapping to a huge unsigned number, and one above the
    // capacity cannot run the pin loop past its array.
    return static_cast<uint32_t>(std::clamp(count, 0, capacity));
}
} // namespace

BoardDescription DescribeChip(const profiles::CHIP_S &chip) {
    ChipResources resources;
    const uint32_t pins = ListSize(chip.GPIO_CNT, profiles::kMaxPins);
    for (uint32_t i = 0; i < pins; ++i) {
        const profiles::PIN_OUTPUT_S &pin = chip.pins[i];
        for (const profiles::REG_S *r : {&pin.gpio, &pin.oen, &pin.ie, &pin.output})
            if (const auto address = platform::TryStrToInt("0x" + r->reg))
                resources.gpioRegisters.insert(static_cast<uint32_t>(*address));
    }
    resources.powerLevels = ListSize(chip.power_levels.cnt, profiles::kMaxPowerLevels);
    resources.rfModes = ListSize(chip.rf_modes.cnt, profiles::kMaxRfModes);
    resources.wakeUpPins = ListSize(chip.wake_up_io_cnt, profiles::kMaxWakeUpIos);
    return {chip.swire_laddr, std::move(resources)};
}

} // namespace kestran::sim
