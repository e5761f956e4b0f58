#pragma once
// The PA controls of the RF page: "Set_Gpio", unticking "PA", and the RX pin list that
// follows the TX choice in firmware PA mode.

#include "link/Bench.h"
#include "link/Outcome.h"
#include "rf/PaSelection.h"

#include <string>
#include <vector>

namespace kestran::rf {

// "Set_Gpio": firmware PA mode sends the two pin codes to the PA slot and starts (the link
// check's failure or ReadBackMismatch); direct PA mode sets both pins up as GPIO outputs
// and switches the PA to TX (the first failure of the three routines).
link::Outcome SetGpio(const link::CommandContext &context, const PaSelection &pa);

// "PA" unticked: firmware PA mode sends two zero pin codes and starts; direct PA mode
// sends nothing (the pins keep their levels) and is carried out.
link::Outcome DisablePa(const link::CommandContext &context);

struct RxPinChoice {
    std::vector<std::string> names;
    int selected = 0;
};

// The RX list after a TX choice: every TX name but the chosen one, keeping `rxText`
// selected while it is still offered, else the first entry.
RxPinChoice RebuildRxPins(const std::vector<std::string> &txNames, int txIndex,
                          const std::string &rxText);

} // namespace kestran::rf
