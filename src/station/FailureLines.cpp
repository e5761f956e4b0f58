/*
 * Tells failure lines from the rest of a log by exact text, by opening words, or by opening and
 * ending together.
 */
#include "station/FailureLines.h"

#include "link/LinkCheck.h"
#include "per/PerBoards.h"

#include <algorithm>
#include <array>

namespace kestran::station {

bool IsFailureLine(std::string_view line) {
    static constexpr std::array<std::string_view, 8> kWhole = {
        link::kNotFound,      link::kNoSwireSlave, "Timeout",
        "@ No pin selected",  per::kNoTxDevice,    per::kNoRxDevice,
        per::kTxNotAnswering, per::kRxNotAnswering};
    // Lines that go on with an address or a value.
    static constexpr std::array<std::string_view, 4> kBeginnings = {
        "@ ERROR", "@ Erase Error", "@ Bad register address:", "@ No USB Device"};
    // These must match to the last character: "Timeout" counts, but a longer line that begins with
    // it doesn't.
    if (std::find(kWhole.begin(), kWhole.end(), line) != kWhole.end())
        return true;
    // The ID's name stands in the middle, as in "@ Burning TX ID ERROR ", and the closing blank is
    // part of the match.
    if (line.starts_with("@ Burning ") && line.ends_with(" ERROR "))
        return true;
    return std::any_of(kBeginnings.begin(), kBeginnings.end(),
                       [line](std::string_view start) { return line.starts_with(start); });
}

} // namespace kestran::station
