#include "cli/Session.h"

#include "cli/TraceFormat.h"
#include "cli/UsageError.h"

#include <algorithm>

namespace kestran::cli {

namespace {

// How often a paced wait looks for an interrupt.
constexpr uint32_t kWaitSliceMs = 20;

station::Backend ChooseBackend(const SessionOptions &options) {
    station::Backend backend = station::ChooseBackend(
        {.useLibrary = options.useRealLibrary, .simulatedTime = !options.realtime});
    if (backend.Simulated() == nullptr &&
        (!options.faults.empty() || options.trace || options.realtime))
        throw UsageError("--sim, --trace and --realtime need the simulated bench; the "
                         "adapter library is installed");
    return backend;
}

int ChipIndex(const station::Station &station, const std::string &chip) {
    try {
        return station.ChipIndex(chip);
    } catch (const station::ChoiceError &error) {
        throw UsageError(error.what());
    }
}

} // namespace

Session::Session(const SessionOptions &options, std::ostream &out, std::ostream &err,
                 std::ostream *logFile)
    : options_(options), station_(ChooseBackend(options)), log_(out, logFile) {
    if (station_.StartUp(options.configFolder)) {
        for (const std::string &note : station_.ScanNotes())
            err << "kestran-cli: " << note << '\n';
        if (options.chip)
            station_.ChooseChip(ChipIndex(station_, *options.chip));
    } else {
        err << station::kNoProfileFolder << '\n';
        if (options.chip)
            throw UsageError("unknown chip '" + *options.chip + "': there is no profile folder");
    }
    sim::SimulatedBench *bench = station_.Adapter().Simulated();
    if (bench == nullptr) {
        if (!station_.Adapter().Problem().empty())
            err << "kestran-cli: adapter: " << station_.Adapter().Problem() << '\n';
        return;
    }
    station::ApplySimFaults(*bench, station_.Profile().swire_laddr, options.faults);
    if (options.trace)
        bench->SetObserver([&err](const sim::Call &call) { err << TraceLine(call) << '\n'; });
    // Simulated figures must never pass for measured ones.
    err << "kestran-cli: adapter: simulated bench\n";
}

void Session::RequireShown(bool shown, std::string_view command, std::string_view key) const {
    if (shown || options_.force)
        return;
    const std::string &file = station_.Profile().file_name;
    throw UsageError(
        std::string(command) + ": " + (file.empty() ? "the empty profile folder" : file) +
        " hides it from the window (" + std::string(key) + " is off); --force runs it anyway");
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
    if (platform::ManualClock *manual = station_.Adapter().ManualClock())
        manual->Advance(milliseconds);
    return !Interrupted();
}

void Session::ForgetCalls() {
    if (sim::SimulatedBench *bench = station_.Adapter().Simulated())
        bench->Journal().Clear();
}

} // namespace kestran::cli
