#pragma once
// "CarrierData": modulated carrier on the current channel, or hopping over channels.

#include "link/Bench.h"
#include "link/Outcome.h"
#include "rf/PaSelection.h"

namespace kestran::rf {

// `hop` is the "Hop" tick when the button is clicked. The link check's failure or
// ReadBackMismatch; a failed PA switch is reported even when the carrier starts.
link::Outcome CarrierData(const link::CommandContext &context, bool hop, const PaSelection &pa);

} // namespace kestran::rf
