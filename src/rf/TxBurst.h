#pragma once
// "PRBS9", "0x55", "0x0f": TX packet bursts, unlimited or 1000 packets.

#include "link/Bench.h"
#include "link/Outcome.h"
#include "rf/PaSelection.h"

namespace kestran::rf {

enum class TxPayload { Prbs9, Pattern55, Pattern0f };

// `packetCountIndex` is ComboBox4's item index: 0 "Unlimited", 1 "1000". The link check's
// failure or ReadBackMismatch; a failed PA switch is reported even when the burst starts.
link::Outcome TxBurst(const link::CommandContext &context, TxPayload payload, int packetCountIndex,
                      const PaSelection &pa);

} // namespace kestran::rf
