#pragma once
// The setting the PER boards are on, as far as Kestran gave it to them: channel, TX power and
// RF mode, each unknown until a setting command sent it.

#include <cstdint>
#include <optional>
#include <string>

namespace kestran::per {

// A selector's choice as the settings send it: the item index and the text it shows.
struct ListItem {
    int index = -1;
    std::string name;
    bool operator==(const ListItem &) const = default;
};

// Also what a campaign applies before its cycles: what is left out stays as the boards have it.
struct PerSetting {
    std::optional<int32_t> channelMhz = std::nullopt; // Set_Channel with this number in Edit4
    std::optional<ListItem> power = std::nullopt;     // Set_Power with this item of ComboBox9
    std::optional<ListItem> mode = std::nullopt;      // Set_RF_Mode with this item of ComboBox10
    bool operator==(const PerSetting &) const = default;
};

// The boards' setting once `applied` went out after `known`: what was applied replaces what
// was known, and where the profile resets the DUT before the power, that reset clears the
// rest first.
PerSetting AfterApplying(const PerSetting &known, const PerSetting &applied, bool resetBeforePower);

// The setting as a line for the operator: "2480 MHz, -18dbm, BLE_2M"; a part Kestran has not
// sent is "channel not set" (power, mode alike), and a setting with none of them says so.
std::string SettingText(const PerSetting &setting);
// A change of setting as a line: each part that changed "from → to" ("2402 → 2480 MHz"), the
// others as they are: "2402 → 2480 MHz, 7dbm, BLE_2M".
std::string SettingChangeText(const PerSetting &before, const PerSetting &after);

} // namespace kestran::per
