#pragma once
// The two PER boards as the last PER start left them, and the one-byte, unchecked slot
// writes that the PER run and the PER settings send them.

#include "link/Bench.h"
#include "link/Outcome.h"

#include <cstdint>
#include <string_view>

namespace kestran::per {

struct PerBoards {
    link::Handle tx = 0; // USB target 0
    link::Handle rx = 0; // USB target 1
};

inline constexpr std::string_view kNoTxDevice = "@ No Tx USB Device  ";
inline constexpr std::string_view kNoRxDevice = "@ No Rx USB Device  ";
inline constexpr std::string_view kTxNotAnswering =
    "@ Please check the connect between EVK and DUT (TX)";
inline constexpr std::string_view kRxNotAnswering =
    "@ Please check the connect between EVK and DUT (RX)";

// One byte to a slot of the board's command block; not read back. False when the write did
// not act; a board whose handle is 0 is skipped, as there is nothing to reach.
bool WriteSlot(const link::CommandContext &context, link::Handle board, profiles::Slot slot,
               uint8_t value);

// A board that is missing (NoTxBoard, NoRxBoard) or did not take a write or a read
// (TxBoardSilent, RxBoardSilent), in the words of a PER start that found it so: that block,
// and the failure.
link::Outcome BoardFailure(const link::CommandContext &context, link::Failure failure);

} // namespace kestran::per
