#pragma once
// "SWB SP": the link check on demand, framed by its two title blocks and a closing banner.

#include "link/Bench.h"
#include "link/Outcome.h"

namespace kestran::link {

// The link check's outcome.
Outcome SwbSp(const CommandContext &context);

} // namespace kestran::link
