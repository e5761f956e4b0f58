/*
 * Decides whether a log line reports a failure by comparing it with a fixed list of texts and one
 * prefix.
 */
#include "cli/FailureLines.h"

#include "link/LinkCheck.h"
#include "per/PerBoards.h"

#include <algorithm>
#include <array>

namespace kestran::cli {

namespace {

// Compared whole, trailing spaces included: "@ Erase Error" without its last space does not match,
// so an entry must stay identical to the text that is logged.
constexpr std::array<std::string_view, 12> kFailureLines = {
    link::kNotFound,
    link::kNoSwireSlave,
    "Timeout",
    "@ Erase Error ",
    "@ Burning TX ID ERROR ",
    "@ Burning RX ID ERROR ",
    "@ No USB Device ",
    per::kNoTxDevice,
    per::kNoRxDevice,
    "@ Please check the connect between EVK and DUT (TX)",
    "@ Please check the connect between EVK and DUT (RX)",
    "@ No pin selected",
};

// Followed by the register text the profile gave.
constexpr std::string_view kBadRegisterPrefix = "@ Bad register address:";

} // namespace

bool IsFailureLine(std::string_view line) {
    return std::find(kFailureLines.begin(), kFailureLines.end(), line) != kFailureLines.end() ||
           line.starts_with(kBadRegisterPrefix);
}

} // namespace kestran::cli
