#pragma once
// The PM page's sleep commands: deep sleep, suspend and deep sleep with retention, each
// waking on an IO pin or on a timer. Parameter and code are verified, then the start flag.

#include "link/Bench.h"

#include <cstdint>
#include <string_view>

namespace kestran::pm {

// The three sleep buttons, in code order (Button4, Button5, Button6).
enum class SleepButton { Deep = 0, Suspend = 1, DeepRetention = 2 };

enum class WakeUp { Io = 0, Timer = 1 };

struct SleepInputs {
    SleepButton button;
    std::string_view caption; // the button's caption at the time of the click
    WakeUp wakeUp;
    int wakeUpIoIndex;           // ComboBox8's item index, -1 when none
    std::string_view wakeUpTime; // Edit1's text, read only for timer wake-up
};

// 7..12: 7 + 2 * button + (1 for timer wake-up).
uint8_t SleepCode(SleepButton button, WakeUp wakeUp);

// Button4Click, Button5Click and Button6Click. Throws platform::ConversionError when the
// wake-up time does not convert; that happens after the link-check line and before
// anything is written.
void SendSleepCommand(const link::CommandContext &context, const SleepInputs &inputs);

} // namespace kestran::pm
