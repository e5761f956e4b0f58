#pragma once
// What kestran-bridge serves, as its command line asks: the simulated bench, set up as
// kestran-cli sets up its own, or an adapter library file.

#include "bridge/Transport.h"
#include "bridge/program/BridgeCommandLine.h"

namespace kestran::bridge {

// Exit statuses of kestran-bridge.
inline constexpr int kExitClientClosed = 0;
inline constexpr int kExitSessionFailed = 1; // protocol broken, stream failed, nothing to serve
inline constexpr int kExitUsage = 2;

// Serves one client over `transport` until it goes; the exit status.
int ServeSimulatedBench(Transport &transport, const BridgeCommandLine &line);
int ServeLibraryFile(Transport &transport, const BridgeCommandLine &line);

} // namespace kestran::bridge
