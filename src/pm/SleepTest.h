#pragma once
// The PM page's sleep commands: deep sleep, suspend and deep sleep with retention, each
// waking on an IO pin or on a timer. Parameter and code are verified, then the start flag.

#include "link/Bench.h"
#include "link/Outcome.h"
#include "protocol/CommandBlock.h"

#include <string_view>

namespace kestran::pm {

// The three sleep buttons (Button4, Button5, Button6) are the firmware's sleep states.
using SleepButton = protocol::SleepState;
using protocol::WakeUp;

struct SleepInputs {
    SleepButton button;
    std::string_view caption; // the button's caption at the time of the click
    WakeUp wakeUp;
    int wakeUpIoIndex;           // ComboBox8's item index, -1 when none
    std::string_view wakeUpTime; // Edit1's text, read only for timer wake-up
};

// Button4Click, Button5Click and Button6Click: the link check's failure or
// ReadBackMismatch. Throws platform::ConversionError when the wake-up time does not
// convert; that happens after the link-check line and before anything is written.
link::Outcome SendSleepCommand(const link::CommandContext &context, const SleepInputs &inputs);

} // namespace kestran::pm
