#pragma once
// The two PER boards as the last PER start left them, and the one-byte, unchecked slot
// writes that the PER run and the PER settings send them.

#include "link/Bench.h"

#include <cstdint>
#include <string_view>

namespace kestran::per {

struct PerBoards {
    link::Handle tx = 0; // USB target 0
    link::Handle rx = 0; // USB target 1
};

inline constexpr std::string_view kNoTxDevice = "@ No Tx USB Device  ";
inline constexpr std::string_view kNoRxDevice = "@ No Rx USB Device  ";

// One byte to a slot of the board's command block; not read back. A board whose handle
// is 0 is skipped: there is nothing to reach.
void WriteSlot(const link::CommandContext &context, link::Handle board, profiles::Slot slot,
               uint8_t value);

} // namespace kestran::per
