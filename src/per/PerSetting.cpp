/*
 * Works out what the boards hold after a command; a power command with a reset starts from an
 * empty setting, any other from the known one.
 */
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

} // namespace kestran::per
