#pragma once
// Writes the two-byte board ID that marks a board as the PER TX or RX board into its
// flash, and reports the read-back byte by byte.

#include "link/Bench.h"
#include "link/Outcome.h"
#include "log/LogSink.h"
#include "protocol/CommandBlock.h"

namespace kestran::per {

enum class BoardId { Tx, Rx }; // "Tx Download" (00 00), "Rx Download" (01 00)

// Button7Click (Tx) and Button8Click (Rx): the board at USB target 0xFFFF is erased,
// checked, written and read back. NoUsbDevice, EraseError or IdMismatch; CallFailed, after
// "@ ERROR:read flash failed" in place of the byte report, when the read-back did not act.
// The bytes read back go to `readBack` when given and read.
link::Outcome IdBurning(const link::Bench &bench, log::LogSink &log, BoardId id,
                        protocol::BoardIdBytes *readBack = nullptr);

} // namespace kestran::per
