#pragma once
// "Carrier": single-tone carrier. Waits for the firmware to finish a previous command
// before starting, unless a carrier is already running.

#include "link/Bench.h"
#include "link/Outcome.h"
#include "rf/PaSelection.h"

namespace kestran::rf {

// The link check's failure, ReadBackMismatch, or Timeout when the start slot stays busy;
// a failed PA switch is reported even when the carrier starts.
link::Outcome Carrier(const link::CommandContext &context, const PaSelection &pa);

} // namespace kestran::rf
