#pragma once
// The simulated bench as a headless run sets it up: a DUT of the chosen chip, and the
// faults named on the command line with --sim NAME[=VALUE].

#include "profiles/ChipProfile.h"
#include "sim/SimulatedBench.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace kestran::cli {

enum class SimFaultKind {
    NoAdapter,
    DutSilent,
    Variant,
    EchoMismatch,
    SilentReads,
    BusyStuck,
    BusyMs,
    PrevCommand,
    Rssi,
    RxCount,
    EraseFail,
    FlashByteFail,
    NoUsb,
    Loss,
    Seed,
};

struct SimFault {
    SimFaultKind kind;
    int64_t number = 0; // the value of an integer fault
    double rate = 0;    // loss=P
};

// "NAME" or "NAME=VALUE"; throws UsageError for an unknown name or a value out of range.
SimFault ParseSimFault(std::string_view text);

// The names with their value, one line each, for --help.
std::string_view SimFaultHelp();

// A DUT that speaks the profile's link variant with its command block (and the PER boards')
// at the profile's family, then `faults` in order. On a manual clock each call costs 1 ms so
// that polling moves time on.
void PrepareSimulatedBench(sim::SimulatedBench &bench, const profiles::CHIP_S &profile,
                           bool manualClock, const std::vector<SimFault> &faults);

} // namespace kestran::cli
