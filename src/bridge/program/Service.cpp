#include "bridge/program/Service.h"

#include "bridge/Server.h"
#include "cli/TraceFormat.h"
#include "station/Backend.h"

#ifdef KESTRAN_ADAPTER_LIBRARY
#include "link/dll/DllAdapterLibrary.h"
#endif
#include "station/SimFaults.h"

#include <iostream>
#include <memory>

namespace kestran::bridge {

namespace {

int ExitStatus(SessionEnd end) {
    return end == SessionEnd::ClientClosed ? kExitClientClosed : kExitSessionFailed;
}

} // namespace

int ServeSimulatedBench(Transport &transport, const BridgeCommandLine &line) {
    // The bench kestran-cli and the window would have in-process, with boards of the chip.
    const station::Backend backend =
        station::ChooseBackend({.useLibrary = false, .simulatedTime = line.clientClock});
    sim::SimulatedBench &bench = *backend.Simulated();
    bench.SetChipUnderTest(line.chipFamily);
    station::ApplySimFaults(bench, line.chipFamily, line.faults);
    if (line.trace)
        bench.SetObserver([](const sim::Call &call) { std::cerr << cli::TraceLine(call) << '\n'; });
    return ExitStatus(
        Serve(transport, {bench, "simulated bench", backend.Clock(), line.clientClock}));
}

int ServeLibraryFile(Transport &transport, const BridgeCommandLine &line) {
#ifdef KESTRAN_ADAPTER_LIBRARY
    link::dll::LoadResult loaded = link::dll::DllAdapterLibrary::Load(line.library);
    if (loaded.library) {
        platform::RealClock clock;
        return ExitStatus(
            Serve(transport, {*loaded.library, line.library.filename().string(), clock}));
    }
    const std::string reason = loaded.failure;
#else
    const std::string reason =
        "loading an adapter library is not supported here (" + line.library.string() + ")";
#endif
    std::cerr << "kestran-bridge: " << reason << '\n';
    Refuse(transport, reason);
    return kExitSessionFailed;
}

} // namespace kestran::bridge
