#pragma once
// The adapter library the commands reach, the clock they wait on, and the name the status
// bar gives them: the adapter library where it is installed, the simulated bench otherwise.
// Simulated results must never pass for measured ones, so the name always says which.

#include "link/AdapterLibrary.h"
#include "platform/Clock.h"
#include "sim/SimulatedBench.h"

#include <functional>
#include <memory>
#include <string>

namespace kestran::bridge {
class BridgeAdapterLibrary;
}

namespace kestran::station {

inline constexpr std::string_view kSimulatedBenchName = "Adapter: simulated bench";

class Backend {
public:
    // The caller keeps `adapter` and `clock` alive; `simulated` is the adapter when it is
    // the simulated bench, so that chip choices put boards of that type on it.
    static Backend Borrow(link::AdapterLibrary &adapter, platform::Clock &clock,
                          sim::SimulatedBench *simulated = nullptr,
                          std::string name = std::string(kSimulatedBenchName));
    // A simulated bench of its own on `clock`, as sim::MakeStandardBench makes it.
    static Backend Simulated(std::unique_ptr<platform::Clock> clock, uint32_t perSeed);
    // An adapter library of its own on `clock` (the wall clock when none is given).
    // `problem` says why it reaches no adapter at all (a library present but unusable, a
    // bridge that did not start); empty when it is the library.
    static Backend Library(std::unique_ptr<link::AdapterLibrary> adapter, std::string name,
                           std::string problem = {},
                           std::unique_ptr<platform::Clock> clock = nullptr);

    // A bridge of its own on `clock`, named by its status; when it did not start, the
    // problem is the status's reason.
    static Backend Bridge(std::unique_ptr<bridge::BridgeAdapterLibrary> bridge,
                          std::unique_ptr<platform::Clock> clock);

    // Tells `observer` each name the backend takes after it was built (a bridge that was
    // lost), on the thread that calls the adapter. Names that never change are never told.
    void WatchName(std::function<void(const std::string &)> observer);

    link::AdapterLibrary &Adapter() const { return *adapter_; }
    platform::Clock &Clock() const { return *clock_; }
    // The simulated bench, or nullptr for a real library.
    sim::SimulatedBench *Simulated() const { return simulated_; }
    // The clock when time is simulated (moved on by the caller), else nullptr.
    platform::ManualClock *ManualClock() const { return manualClock_; }
    // The name as the backend was built.
    const std::string &Name() const { return name_; }
    // Why no adapter can be reached whatever is plugged in; empty when one can.
    const std::string &Problem() const { return problem_; }

private:
    std::unique_ptr<platform::Clock> ownedClock_;
    std::unique_ptr<link::AdapterLibrary> ownedAdapter_;
    link::AdapterLibrary *adapter_ = nullptr;
    platform::Clock *clock_ = nullptr;
    sim::SimulatedBench *simulated_ = nullptr;
    platform::ManualClock *manualClock_ = nullptr;
    bridge::BridgeAdapterLibrary *bridge_ = nullptr;
    std::string name_;
    std::string problem_;
};

struct BackendRequest {
    bool useLibrary = true;     // the adapter library when it is installed (Windows)
    bool simulatedTime = false; // the simulated bench on a manual clock
    uint32_t perSeed = 0;       // the simulated PER pair's losses
};

// A backend's name without the status bar's "Adapter: ", as a reason ("bridge lost (...)").
std::string_view WithoutAdapterLabel(std::string_view name);

// The adapter library when it lies beside the executable and is asked for, loaded in this
// process or served by the bridge of its bitness; else the simulated bench. A library that
// is present but cannot be used gives no adapter, with the reason, never the simulated bench.
Backend ChooseBackend(const BackendRequest &request);

} // namespace kestran::station
