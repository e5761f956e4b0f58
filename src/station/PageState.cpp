/*
 * Turns a chip profile into the names and switches the pages show. ProfilePages fills what all
 * chips share, and StartUpPages and ChosenChipPages add the PA pin lists, from the chip's pin
 * table or from its PA pin setting. DesignedPages needs no profile.
 */
#include "station/PageState.h"

#include "profiles/Utility.h"
#include "rf/PaControl.h"

#include <algorithm>

namespace kestran::station {

namespace {

// The first `count` names of a fixed table, never more than it holds.
template <size_t N>
std::vector<std::string> FirstNames(const std::array<std::string, N> &names, int32_t count) {
    // The profile's count is clamped to the table: with N = 4, a count of -1 gives no names and 9
    // gives four.
    const auto n = static_cast<size_t>(std::clamp<int32_t>(count, 0, static_cast<int32_t>(N)));
    return {names.begin(), names.begin() + static_cast<std::ptrdiff_t>(n)};
}

std::vector<std::string> PinTableNames(const profiles::CHIP_S &chip) {
    std::vector<std::string> names;
    // The same guard for the pin table, whose count also comes from the profile.
    const int count = std::clamp<int32_t>(chip.GPIO_CNT, 0, profiles::kMaxPins);
    for (int n = 0; n < count; ++n)
        names.push_back(chip.pins[static_cast<size_t>(n)].name);
    return names;
}

// Everything but the PA selectors.
PageState ProfilePages(const profiles::CHIP_S &chip) {
    PageState pages;
    pages.powerNames = FirstNames(chip.power_levels.name, chip.power_levels.cnt);
    pages.rfModeNames = FirstNames(chip.rf_modes.name, chip.rf_modes.cnt);
    pages.wakeUpIos = FirstNames(chip.wake_up_io_names, chip.wake_up_io_cnt);
    pages.pmPage = chip.page_enable;
    pages.perPage = chip.per_enable;
    for (size_t k = 0; k < pages.sleepButtons.size(); ++k)
        pages.sleepButtons[k] = {chip.pm_buttons[k].name, chip.pm_buttons[k].enable};
    return pages;
}

} // namespace

PageState DesignedPages() {
    PageState pages;
    pages.sleepButtons = {{{"deep", true}, {"suspend", true}, {"deep with retension ", true}}};
    return pages;
}

PageState StartUpPages(const profiles::CHIP_S &first) {
    PageState pages = ProfilePages(first);
    pages.txPins = PinTableNames(first);
    pages.rxPins = pages.txPins;
    return pages;
}

PageState ChosenChipPages(const profiles::CHIP_S &chip) {
    // A chip without PA control offers its whole pin table in both selectors, just as at start-up.
    if (!chip.pa_enable)
        return StartUpPages(chip);
    PageState pages = ProfilePages(chip);
    pages.txPins = profiles::ExpandPinList(profiles::Value(chip.pa_pin).Split(","));
    // The RX list is derived from the TX list, so txPins must be filled first.
    pages.rxPins = rf::RebuildRxPins(pages.txPins, 0, {}).names;
    return pages;
}

} // namespace kestran::station
