#pragma once
// Direct PA mode: driving DUT pins through their GPIO registers, one byte read-modify-write
// per step. Each routine opens the adapter and checks the link on its own, and returns the
// link check's failure, NoPinSelected or BadRegister.

#include "link/Bench.h"
#include "link/Outcome.h"
#include "rf/PaSelection.h"

#include <string_view>

namespace kestran::rf {

// Title block, then sets register bit `r` so that its function is `on` under `polarity`
// (true: a set bit turns it on) and logs the new byte. BadRegister, touching nothing,
// when `r.reg` is not a hex address; CallFailed when the read or the write did not act.
link::Outcome SetRegisterBit(const link::CommandContext &context, link::Handle handle,
                             std::string_view title, const profiles::REG_S &r, bool on,
                             bool polarity);

// Makes `pin` a GPIO output driving its active level; nullptr when no pin is selected.
link::Outcome SetGpioOutput(const link::CommandContext &context, const profiles::PIN_OUTPUT_S *pin);

// TX pin output on, RX pin output off (the pins at the selectors' item indexes).
link::Outcome SwitchPaToTx(const link::CommandContext &context, const PaSelection &pa);

// TX pin output off, RX pin output on.
link::Outcome SwitchPaToRx(const link::CommandContext &context, const PaSelection &pa);

// The switch a test command makes before its start, only when it drives the PA itself
// (DrivesPaDirectly); carried out when there is nothing to switch.
link::Outcome SwitchPaToTxIfDriven(const link::CommandContext &context, const PaSelection &pa);
link::Outcome SwitchPaToRxIfDriven(const link::CommandContext &context, const PaSelection &pa);

} // namespace kestran::rf
