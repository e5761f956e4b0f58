#pragma once
// The RX group of the RF page: "RxTest" puts the DUT into receive mode; "Read_Rx_Cnt" and
// "ReadRssi" read and print what it has received.

#include "link/Bench.h"
#include "link/Outcome.h"
#include "rf/PaSelection.h"

#include <cstdint>
#include <optional>

namespace kestran::rf {

// What a read-out found: its value, none when it was not read.
struct Reading {
    link::Outcome outcome;
    std::optional<int32_t> value;
};

// The link check's failure or ReadBackMismatch; a failed PA switch is reported even when
// the test starts.
link::Outcome RxTest(const link::CommandContext &context, const PaSelection &pa);

// Dump line of the 4-byte RX-count slot and the count in decimal (signed 32-bit). A read
// that did not act prints "VK58 EVK: No Swire Slave Device" instead: CallFailed, no value.
Reading ReadRxCount(const link::CommandContext &context);

// Dump line of the RSSI slot and its value in dBm (signed 8-bit); a read that did not act
// likewise.
Reading ReadRssi(const link::CommandContext &context);

} // namespace kestran::rf
