#include "per/PerSetting.h"

namespace kestran::per {

PerSetting AfterApplying(const PerSetting &known, const PerSetting &applied,
                         bool resetBeforePower) {
    PerSetting boards = applied.power && resetBeforePower ? PerSetting{} : known;
    if (applied.channelMhz)
        boards.channelMhz = applied.channelMhz;
    if (applied.power)
        boards.power = applied.power;
    if (applied.mode)
        boards.mode = applied.mode;
    return boards;
}

std::string SettingText(const PerSetting &setting) {
    if (setting == PerSetting{})
        return "not set by Kestran";
    std::string text = setting.channelMhz ? std::to_string(*setting.channelMhz) + " MHz"
                                          : std::string("channel not set");
    text += ", " + (setting.power ? setting.power->name : std::string("power not set"));
    text += ", " + (setting.mode ? setting.mode->name : std::string("mode not set"));
    return text;
}

} // namespace kestran::per
