#pragma once
// The PER page's "Setting:" group: channel, TX power and RF mode written straight into
// the command blocks of the boards the last PER start opened. Nothing is read back; a
// board that no start opened gives NoTxBoard or NoRxBoard, and one that does not take a
// write its "@ Please check the connect ..." block in place of the setting's, with
// TxBoardSilent or RxBoardSilent.

#include "link/Bench.h"
#include "link/Outcome.h"
#include "per/PerBoards.h"

#include <cstdint>
#include <string_view>

namespace kestran::per {

// Button11Click: the channel (Edit4's text, MHz) minus 2400 to both boards, then their
// start flags. Throws platform::ConversionError before anything is written or logged.
link::Outcome SetPerChannel(const link::CommandContext &context, const PerBoards &boards,
                            std::string_view channelText);
// The same with the channel read already; the log shows it as `shownAs`.
link::Outcome SetPerChannel(const link::CommandContext &context, const PerBoards &boards,
                            int32_t megahertz, std::string_view shownAs);

// Button12Click: the TX power (ComboBox9's item index and text) to the TX board only,
// after a DUT reset when the profile's bug_reset asks for it.
link::Outcome SetPerPower(const link::CommandContext &context, const PerBoards &boards,
                          int powerIndex, std::string_view powerName);

// Button13Click: the RF mode (ComboBox10's item index and text) to both boards.
link::Outcome SetPerRfMode(const link::CommandContext &context, const PerBoards &boards,
                           int modeIndex, std::string_view modeName);

} // namespace kestran::per
