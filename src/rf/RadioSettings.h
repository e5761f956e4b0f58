#pragma once
// The "Setting:" panel of the RF page: channel, TX power and RF mode. Each writes its slot
// and starts; the command slot is left as it is. Each returns the link check's failure or
// ReadBackMismatch.

#include "link/Bench.h"
#include "link/Outcome.h"

#include <string_view>

namespace kestran::rf {

// `channelText` is Edit2 as typed: a frequency in MHz, sent as MHz - 2400, low 8 bits.
// Throws platform::ConversionError after the title and status line when the text is not
// an integer; nothing is then written to the DUT.
link::Outcome SetChannel(const link::CommandContext &context, std::string_view channelText);

// `itemIndex` and `shownText` are ComboBox2's; the index goes out as its low 8 bits.
link::Outcome SetPower(const link::CommandContext &context, int itemIndex,
                       std::string_view shownText);

// `itemIndex` and `shownText` are ComboBox3's.
link::Outcome SetRfMode(const link::CommandContext &context, int itemIndex,
                        std::string_view shownText);

} // namespace kestran::rf
