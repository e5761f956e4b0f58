#include "cli/Session.h"

#include "cli/TraceFormat.h"
#include "cli/UsageError.h"

#ifdef KESTRAN_ADAPTER_LIBRARY
#include "link/dll/DllAdapterLibrary.h"
#include "link/dll/NoAdapter.h"
#endif

#include <algorithm>

namespace kestran::cli {

namespace {

// How often a paced wait looks for an interrupt.
constexpr uint32_t kWaitSliceMs = 20;

#ifdef KESTRAN_ADAPTER_LIBRARY
// The library when it loaded; otherwise no adapter at all, and the reason on `err`.
std::unique_ptr<link::AdapterLibrary> AdapterOf(link::dll::AdapterChoice &choice,
                                                std::ostream &err) {
    using Kind = link::dll::AdapterChoice::Kind;
    if (choice.kind == Kind::InProcess)
        return std::move(choice.library);
    if (choice.kind == Kind::Bridge)
        err << "kestran-cli: adapter: " << choice.bridge.filename().string() << " would serve "
            << link::dll::kLibraryFileName << ", but this kestran-cli cannot start it yet\n";
    else
        err << "kestran-cli: adapter: " << choice.reason << '\n';
    return std::make_unique<link::dll::NoAdapter>();
}
#endif

} // namespace

Session::Session(const SessionOptions &options, std::ostream &out, std::ostream &err,
                 std::ostream *logFile)
    : options_(options), chip_(options.configFolder, options.chip, err), log_(out, logFile) {
#ifdef KESTRAN_ADAPTER_LIBRARY
    // A library that is present but unusable never passes for the simulated bench.
    if (options.useRealLibrary) {
        link::dll::AdapterChoice choice = link::dll::ChooseAdapterBesideExecutable();
        if (choice.kind != link::dll::AdapterChoice::Kind::Simulated) {
            if (!options.faults.empty() || options.trace || options.realtime)
                throw UsageError("--sim, --trace and --realtime need the simulated bench; the "
                                 "adapter library is installed");
            clock_ = std::make_unique<platform::RealClock>();
            adapter_ = AdapterOf(choice, err);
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
