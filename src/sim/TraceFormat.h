#pragma once
// One adapter call as --trace prints it: the operation, then key=value fields separated by
// single blanks, e.g. "WriteMemory handle=257 addr=0x00008009 len=1 data=FF"; then, for each
// protocol violation the call made on the simulated DUT, a line "violation: " and what it was.

#include "sim/CallJournal.h"

#include <string>

namespace kestran::sim {

std::string TraceLine(const Call &call);

} // namespace kestran::sim
