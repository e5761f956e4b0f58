#pragma once
// The RX group of the RF page: "RxTest" puts the DUT into receive mode; "Read_Rx_Cnt" and
// "ReadRssi" read and print what it has received.

#include "link/Bench.h"
#include "rf/PaSelection.h"

namespace kestran::rf {

void RxTest(const link::CommandContext &context, const PaSelection &pa);

// Dump line of the 4-byte RX-count slot and the count in decimal (signed 32-bit).
void ReadRxCount(const link::CommandContext &context);

// Dump line of the RSSI slot and its value in dBm (signed 8-bit).
void ReadRssi(const link::CommandContext &context);

} // namespace kestran::rf
