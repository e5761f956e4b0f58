#pragma once
// "Carrier": single-tone carrier. Waits for the firmware to finish a previous command
// before starting, unless a carrier is already running.

#include "link/Bench.h"
#include "rf/PaSelection.h"

#include <cstdint>

namespace kestran::rf {

// How long the start slot may stay busy before the carrier gives up with "Timeout".
inline constexpr uint32_t kStartTimeoutMilliseconds = 3000;

void Carrier(const link::CommandContext &context, const PaSelection &pa);

} // namespace kestran::rf
