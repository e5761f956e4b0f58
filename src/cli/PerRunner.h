#pragma once
// "PER" without a window: the start, then the two timers' handlers in the order and at the
// periods the window's timers give them, for a number of complete meter cycles or until an
// interrupt, then "Stop".

#include "cli/Session.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kestran::cli {

// The CSV path that means standard output.
inline constexpr std::string_view kStandardOutputPath = "-";

struct PerPlan {
    // Complete cycles before "Stop"; none: until interrupted, paced by the wall clock.
    std::optional<uint32_t> cycles;
    // "cycle,received,per", one row per complete cycle; "-" for standard output.
    std::optional<std::string> csvPath;
};

// Stops early, after the cycle under way, when a write fails or (with a cycle count) an
// interrupt comes, and tells the session so. The outcome is the PER start's. Throws
// UsageError when the CSV file cannot be opened.
link::Outcome RunPer(Session &session, const PerPlan &plan);

} // namespace kestran::cli
