#pragma once
// kestran-bridge's command line: what to serve (an adapter library file, or the simulated
// bench and its set-up), and a failure on purpose for tests of the client.

#include "sim/SimFaults.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestran::bridge {

// A bridge that fails on purpose once it has answered `afterCalls` calls: it aborts, stops
// answering, or sends a frame of no known type in place of the next reply.
enum class DrillKind { Abort, Hang, Garble };

struct FailureDrill {
    DrillKind kind = DrillKind::Abort;
    uint32_t afterCalls = 0;
    bool operator==(const FailureDrill &) const = default;
};

struct BridgeCommandLine {
    bool help = false;
    bool simulated = false;
    std::filesystem::path library; // when not simulated
    // The simulated bench: its boards' chip family (swire_laddr), faults as kestran-cli's
    // --sim names them, time kept by the client, every call traced on standard error.
    int32_t chipFamily = 0;
    std::vector<sim::SimFault> faults;
    bool clientClock = false;
    bool trace = false;
    std::optional<FailureDrill> drill;
};

// `args` without the program's name. Throws commandline::UsageError.
BridgeCommandLine ParseBridgeCommandLine(const std::vector<std::string> &args);

std::string_view BridgeUsage();

} // namespace kestran::bridge
