#include "station/Backend.h"

#ifdef _WIN32
#include "link/dll/DllAdapterLibrary.h"
#endif

namespace kestran::station {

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
    auto bench = std::make_unique<sim::SimulatedBench>(*clock);
    if (backend.manualClock_ != nullptr)
        bench->SetCallCost(1);
    bench->SetPerLossRate(kSimulatedPerLoss);
    bench->SetPerSeed(perSeed);
    backend.simulated_ = bench.get();
    backend.adapter_ = bench.get();
    backend.clock_ = clock.get();
    backend.ownedAdapter_ = std::move(bench);
    backend.ownedClock_ = std::move(clock);
    backend.name_ = kSimulatedBenchName;
    return backend;
}

Backend Backend::Library(std::unique_ptr<link::AdapterLibrary> adapter, std::string name) {
    Backend backend;
    backend.ownedClock_ = std::make_unique<platform::RealClock>();
    backend.clock_ = backend.ownedClock_.get();
    backend.adapter_ = adapter.get();
    backend.ownedAdapter_ = std::move(adapter);
    backend.name_ = std::move(name);
    return backend;
}

Backend ChooseBackend(const BackendRequest &request) {
#ifdef _WIN32
    if (request.useLibrary) {
        if (auto library = link::dll::DllAdapterLibrary::Load())
            return Backend::Library(std::move(library), "Adapter: QV_USB2.15.DLL");
    }
#endif
    std::unique_ptr<platform::Clock> clock;
    if (request.simulatedTime)
        clock = std::make_unique<platform::ManualClock>();
    else
        clock = std::make_unique<platform::RealClock>();
    return Backend::Simulated(std::move(clock), request.perSeed);
}

} // namespace kestran::station
