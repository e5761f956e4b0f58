#include "cli/Session.h"

#include "cli/TraceFormat.h"
#include "cli/UsageError.h"

#ifdef _WIN32
#include "link/dll/DllAdapterLibrary.h"
#endif

#include <algorithm>

namespace kestran::cli {

namespace {

// How often a paced wait looks for an interrupt.
constexpr uint32_t kWaitSliceMs = 20;

} // namespace

Session::Session(const SessionOptions &options, std::ostream &out, std::ostream &err,
                 std::ostream *logFile)
    : options_(options), chip_(options.configFolder, options.chip, err), log_(out, logFile) {
#ifdef _WIN32
    if (options.useRealLibrary) {
        if (auto library = link::dll::DllAdapterLibrary::Load()) {
            if (!options.faults.empty() || options.trace || options.realtime)
                throw UsageError("--sim, --trace and --realtime need the simulated bench; the "
                                 "adapter library is installed");
            clock_ = std::make_unique<platform::RealClock>();
            adapter_ = std::move(library);
            return;
        }
    }
#endif
    if (options.realtime) {
        clock_ = std::make_unique<platform::RealClock>();
    } else {
        auto manual = std::make_unique<platform::ManualClock>();
        manualClock_ = manual.get();
        clock_ = std::move(manual);
    }
    auto bench = std::make_unique<sim::SimulatedBench>(*clock_);
    simulated_ = bench.get();
    PrepareSimulatedBench(*bench, chip_.Profile(), manualClock_ != nullptr, options.faults);
    if (options.trace)
        bench->SetObserver([&err](const sim::Call &call) { err << TraceLine(call) << '\n'; });
    adapter_ = std::move(bench);
    // Simulated figures must never pass for measured ones.
    err << "kestran-cli: adapter: simulated bench\n";
}

Session::~Session() = default;

link::CommandContext Session::Context() {
    return {Bench(), chip_.Profile(), chip_.Mailbox(), log_};
}

bool Session::WaitTimer(uint32_t milliseconds, bool paced) {
    if (paced) {
        platform::RealClock wall;
        for (uint32_t left = milliseconds; left > 0;) {
            if (Interrupted())
                return false;
            const uint32_t slice = std::min(left, kWaitSliceMs);
            wall.Sleep(slice);
            left -= slice;
        }
    }
    if (manualClock_ != nullptr)
        manualClock_->Advance(milliseconds);
    return !Interrupted();
}

void Session::ForgetCalls() {
    if (simulated_ != nullptr)
        simulated_->Journal().Clear();
}

} // namespace kestran::cli
