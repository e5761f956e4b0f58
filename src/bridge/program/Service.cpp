#include "bridge/program/Service.h"

#include "bridge/Server.h"
#include "cli/TraceFormat.h"
#include "platform/Clock.h"
#include "profiles/ChipProfile.h"
#include "sim/SimulatedBench.h"

#include <iostream>
#include <memory>

namespace kestran::bridge {

namespace {

int ExitStatus(SessionEnd end) {
    return end == SessionEnd::ClientClosed ? kExitClientClosed : kExitSessionFailed;
}

} // namespace

int ServeSimulatedBench(Transport &transport, const BridgeCommandLine &line) {
    std::unique_ptr<platform::Clock> clock;
    if (line.clientClock)
        clock = std::make_unique<platform::ManualClock>();
    else
        clock = std::make_unique<platform::RealClock>();
    sim::SimulatedBench bench(*clock);
    auto chip = std::make_unique<profiles::CHIP_S>();
    chip->swire_laddr = line.chipFamily;
    cli::PrepareSimulatedBench(bench, *chip, line.clientClock, line.faults);
    if (line.trace)
        bench.SetObserver([](const sim::Call &call) { std::cerr << cli::TraceLine(call) << '\n'; });
    return ExitStatus(Serve(transport, {bench, "simulated bench", *clock, line.clientClock}));
}

int ServeLibraryFile(Transport &transport, const BridgeCommandLine &line) {
    const std::string reason =
        "loading an adapter library is not supported here (" + line.library.string() + ")";
    std::cerr << "kestran-bridge: " << reason << '\n';
    Refuse(transport, reason);
    return kExitSessionFailed;
}

} // namespace kestran::bridge
