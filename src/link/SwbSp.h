#pragma once
// "SWB SP": the link check on demand, framed by its two title blocks and a closing banner.

#include "link/Bench.h"

namespace kestran::link {

void SwbSp(const CommandContext &context);

} // namespace kestran::link
