#pragma once
// "PER" without a window: the start, then the two timers' handlers in the order and at the
// periods the window's timers give them, for a number of complete meter cycles or until an
// interrupt, then "Stop".

#include "cli/Session.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kestran::cli {

struct PerPlan {
    // Complete cycles before "Stop"; none: until interrupted, paced by the wall clock.
    std::optional<uint32_t> cycles;
    // "cycle,received,per", one row per complete cycle.
    std::optional<std::string> csvPath;
};

// Throws UsageError when the CSV file cannot be written.
void RunPer(Session &session, const PerPlan &plan);

} // namespace kestran::cli
