/*
 * Builds the adapter, clock and name that commands run with, from a simulated bench, a library in
 * this process or a bridge. ChooseBackend picks the source and hands over to one of the factories.
 * These fill raw pointers for access and, except for Borrow, unique_ptrs for ownership; the raw
 * ones stay valid when a Backend is moved because the objects stay where they are on the heap.
 */
#include "station/Backend.h"

#include "bridge/client/BridgeAdapterLibrary.h"
#include "sim/StandardBench.h"

#ifdef KESTRAN_ADAPTER_LIBRARY
#include "link/dll/DllAdapterLibrary.h"
#include "link/dll/NoAdapter.h"
#endif

namespace kestran::station {

// The owning pointers stay null, so destroying this Backend leaves the adapter and clock alone.
Backend Backend::Borrow(link::AdapterLibrary &adapter, platform::Clock &clock,
                        sim::SimulatedBench *simulated, std::string name) {
    Backend backend;
    backend.adapter_ = &adapter;
    backend.clock_ = &clock;
    backend.simulated_ = simulated;
    backend.name_ = std::move(name);
    return backend;
}

Backend Backend::Simulated(std::unique_ptr<platform::Clock> clock, uint32_t perSeed) {
    Backend backend;
    backend.manualClock_ = dynamic_cast<platform::ManualClock *>(clock.get());
    std::unique_ptr<sim::SimulatedBench> bench = sim::MakeStandardBench(*clock, perSeed);
    // Raw pointers are taken before the moves below, which leave the local unique_ptrs null.
    backend.simulated_ = bench.get();
    backend.adapter_ = bench.get();
    backend.clock_ = clock.get();
    backend.ownedAdapter_ = std::move(bench);
    // The bench works on this clock, so the Backend must own both; members are destroyed in
    // reverse order of declaration, the adapter before its clock.
    backend.ownedClock_ = std::move(clock);
    backend.name_ = kSimulatedBenchName;
    return backend;
}

Backend Backend::Library(std::unique_ptr<link::AdapterLibrary> adapter, std::string name,
                         std::string problem, std::unique_ptr<platform::Clock> clock) {
    Backend backend;
    backend.problem_ = std::move(problem);
    backend.ownedClock_ = clock ? std::move(clock) : std::make_unique<platform::RealClock>();
    backend.clock_ = backend.ownedClock_.get();
    backend.adapter_ = adapter.get();
    backend.ownedAdapter_ = std::move(adapter);
    backend.name_ = std::move(name);
    return backend;
}

Backend Backend::Bridge(std::unique_ptr<bridge::BridgeAdapterLibrary> bridge,
                        std::unique_ptr<platform::Clock> clock) {
    // Taken while the bridge is still held here, since Library receives it by move.
    const bridge::BridgeStatus status = bridge->Status();
    // The status names the backend ("Adapter: bridge did not start (...)"); the problem is
    // the reason alone, as for an unusable library.
    std::string problem;
    if (!status.connected)
        problem = WithoutAdapterLabel(status.text);
    // Library keeps the bridge as a plain AdapterLibrary, so its own type is remembered here for
    // WatchName.
    bridge::BridgeAdapterLibrary *watched = bridge.get();
    Backend backend = Library(std::move(bridge), status.text, problem, std::move(clock));
    backend.bridge_ = watched;
    return backend;
}

void Backend::WatchName(std::function<void(const std::string &)> observer) {
    if (bridge_ == nullptr)
        return;
    // The observer gets the new status text directly; name_ keeps the name given at construction.
    bridge_->SetStatusObserver(
        [observer = std::move(observer)](const bridge::BridgeStatus &status) {
            if (observer)
                observer(status.text);
        });
}

std::string_view WithoutAdapterLabel(std::string_view name) {
    constexpr std::string_view kLabel = "Adapter: ";
    // The result is a view into the caller's text, which must outlive it. "Adapter: none (x)"
    // gives "none (x)"; a name without the label comes back whole.
    return name.starts_with(kLabel) ? name.substr(kLabel.size()) : name;
}

#ifdef KESTRAN_ADAPTER_LIBRARY
namespace {

// The reason goes in twice: wrapped in the name for display, and bare as the problem.
Backend Unusable(std::string reason) {
    return Backend::Library(std::make_unique<link::dll::NoAdapter>(),
                            "Adapter: none (" + reason + ")", reason);
}

// The library of the other bitness, served by the bridge of its bitness.
Backend Bridged(const std::filesystem::path &bridge, const std::filesystem::path &library) {
    // Made before the bridge, which is given a raw pointer to it; Backend::Bridge then takes over
    // both.
    auto clock = std::make_unique<platform::RealClock>();
    auto adapter = bridge::BridgeAdapterLibrary::Start(
        {bridge, {library.string()}, std::nullopt, {.clock = clock.get()}});
    return Backend::Bridge(std::move(adapter), std::move(clock));
}

} // namespace
#endif

Backend ChooseBackend(const BackendRequest &request) {
#ifdef KESTRAN_ADAPTER_LIBRARY
    using Kind = link::dll::AdapterChoice::Kind;
    if (request.useLibrary) {
        link::dll::AdapterChoice choice = link::dll::ChooseAdapterBesideExecutable();
        switch (choice.kind) {
        case Kind::Simulated:
            // Leaves the switch and goes on to the simulated bench below; the other kinds return
            // from here.
            break;
        case Kind::InProcess:
            return Backend::Library(std::move(choice.library),
                                    std::string("Adapter: ") + link::dll::kLibraryFileName);
        case Kind::Bridge:
            // The library is looked for in the bridge's own folder.
            return Bridged(choice.bridge,
                           choice.bridge.parent_path() / link::dll::kLibraryFileName);
        case Kind::Unusable:
            return Unusable(choice.reason);
        }
    }
#endif
    std::unique_ptr<platform::Clock> clock;
    // The request's time and seed settings matter on this path alone; the library paths above
    // ignore them.
    if (request.simulatedTime)
        clock = std::make_unique<platform::ManualClock>();
    else
        clock = std::make_unique<platform::RealClock>();
    return Backend::Simulated(std::move(clock), request.perSeed);
}

} // namespace kestran::station
