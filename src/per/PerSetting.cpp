/*
 * Keeps track of what the PER boards were last given and puts it into words. The merge works on
 * values alone and sends nothing, so its result holds only if `applied` really reached the boards.
 */
#include "per/PerSetting.h"

#include <string_view>

namespace kestran::per {

PerSetting AfterApplying(const PerSetting &known, const PerSetting &applied,
                         bool resetBeforePower) {
    // From 2480 MHz, 7dbm, BLE_2M, applying only -18dbm with a reset leaves just the power known;
    // without one, channel and mode stay. The applied parts go in after the clearing, so they
    // survive it.
    PerSetting boards = applied.power && resetBeforePower ? PerSetting{} : known;
    if (applied.channelMhz)
        boards.channelMhz = applied.channelMhz;
    if (applied.power)
        boards.power = applied.power;
    if (applied.mode)
        boards.mode = applied.mode;
    return boards;
}

namespace {

std::string ChannelText(const PerSetting &setting) {
    return setting.channelMhz ? std::to_string(*setting.channelMhz) + " MHz" : "channel not set";
}
std::string PowerText(const PerSetting &setting) {
    return setting.power ? setting.power->name : "power not set";
}
std::string ModeText(const PerSetting &setting) {
    return setting.mode ? setting.mode->name : "mode not set";
}

// "from → to", with a unit both share said once.
std::string Change(const std::string &from, const std::string &to) {
    if (from == to)
        return to;
    constexpr std::string_view kUnit = " MHz";
    // "2402 MHz" and "2480 MHz" give "2402 → 2480 MHz"; from "channel not set" both texts stay
    // whole.
    if (from.ends_with(kUnit) && to.ends_with(kUnit))
        return from.substr(0, from.size() - kUnit.size()) + " \u2192 " + to;
    return from + " \u2192 " + to;
}

} // namespace

std::string SettingText(const PerSetting &setting) {
    if (setting == PerSetting{})
        return "not set by Kestran";
    return ChannelText(setting) + ", " + PowerText(setting) + ", " + ModeText(setting);
}

std::string SettingChangeText(const PerSetting &before, const PerSetting &after) {
    return Change(ChannelText(before), ChannelText(after)) + ", " +
           Change(PowerText(before), PowerText(after)) + ", " +
           Change(ModeText(before), ModeText(after));
}

} // namespace kestran::per
