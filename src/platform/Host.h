#pragma once
// What the results need to know of the machine and the process: names for the station and the
// operator, and whether the process that began a run is still there.

#include <cstdint>
#include <string>

namespace kestran::platform {

std::string HostName();
// The user this process runs as; empty when it cannot be told.
std::string UserName();
int64_t ProcessId();
// False only when the process `pid` of this machine is known to be gone.
bool ProcessMayRun(int64_t pid);

} // namespace kestran::platform
