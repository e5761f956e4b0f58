#pragma once
// "CarrierData": modulated carrier on the current channel, or hopping over channels.

#include "link/Bench.h"
#include "rf/PaSelection.h"

namespace kestran::rf {

// `hop` is the "Hop" tick when the button is clicked.
void CarrierData(const link::CommandContext &context, bool hop, const PaSelection &pa);

} // namespace kestran::rf
