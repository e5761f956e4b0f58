/*
 * Runs one client session on the simulated bench or on a loaded adapter library, and turns its
 * ending into the program's exit status. Both entry points hand Serve a target, a name and a clock
 * over the caller's transport. Diagnostics go to standard error, since standard output carries the
 * frames to the client.
 */
#include "bridge/program/Service.h"

#include "bridge/Server.h"
#include "platform/UnblockedError.h"
#include "sim/SimFaults.h"
#include "sim/StandardBench.h"
#include "sim/TraceFormat.h"

#ifdef KESTRAN_ADAPTER_LIBRARY
#include "link/dll/DllAdapterLibrary.h"
#endif

#include <memory>
#include <string>

namespace kestran::bridge {

namespace {

// What broke a session whose stream failed, in the words of the bridge's own streams.
std::string BrokenStream(const SessionEnding &ending) {
    // Directions are the bridge's own: a failed write concerns its standard output, a failed read
    // its standard input.
    const std::string stream = ending.writing ? "standard output" : "standard input";
    switch (ending.status) {
    case IoStatus::Cut:
        return stream + " ended in the middle of a frame";
    case IoStatus::Closed:
        return stream + " closed by the client";
    case IoStatus::TimedOut:
        return stream + " timed out";
    default:
        return std::string("cannot ") + (ending.writing ? "write " : "read ") + stream + ": " +
               ending.failure;
    }
}

// The exit status; a stream that failed is said on standard error first.
int ExitStatus(const SessionEnding &ending) {
    // Only a failed stream is reported here. Any ending other than the client closing gives
    // kExitSessionFailed, whether or not a message was written.
    if (ending.end == SessionEnd::TransportFailed)
        platform::WriteUnblocked("kestran-bridge: " + BrokenStream(ending) + "\n");
    return ending.end == SessionEnd::ClientClosed ? kExitClientClosed : kExitSessionFailed;
}

} // namespace

int ServeSimulatedBench(Transport &transport, const BridgeCommandLine &line) {
    // The bench kestran-cli and the window would have in-process, with boards of the chip.
    std::unique_ptr<platform::Clock> clock;
    // The clock is declared before the bench that refers to it, so it is destroyed after the
    // bench. The same flag goes to Serve below, which keeps the session's idea of who moves time
    // in step with the clock chosen here.
    if (line.clientClock)
        clock = std::make_unique<platform::ManualClock>();
    else
        clock = std::make_unique<platform::RealClock>();
    const std::unique_ptr<sim::SimulatedBench> simulated = sim::MakeStandardBench(*clock, 0);
    sim::SimulatedBench &bench = *simulated;
    bench.SetChipUnderTest(line.chipFamily);
    sim::ApplySimFaults(bench, line.chipFamily, line.faults);
    if (line.trace)
        bench.SetObserver(
            [](const sim::Call &call) { platform::WriteUnblocked(sim::TraceLine(call) + "\n"); });
    return ExitStatus(Serve(transport, {bench, "simulated bench", *clock, line.clientClock}));
}

int ServeLibraryFile(Transport &transport, const BridgeCommandLine &line) {
#ifdef KESTRAN_ADAPTER_LIBRARY
    // The result owns the library, so it has to stay in scope until Serve returns.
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
    platform::WriteUnblocked("kestran-bridge: " + reason + "\n");
    // The client gets the same reason that standard error got, so it can tell a refusal from a
    // bridge that simply died.
    Refuse(transport, reason);
    return kExitSessionFailed;
}

} // namespace kestran::bridge
