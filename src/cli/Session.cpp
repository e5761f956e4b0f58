#include "cli/Session.h"

#include "commandline/UsageError.h"
#include "platform/PrintableText.h"
#include "profiles/ProfileFolder.h"
#include "results/AdapterText.h"
#include "results/StoreError.h"
#include "sim/TraceFormat.h"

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
        throw commandline::UsageError("--sim, --trace and --realtime need the simulated bench; the "
                                      "adapter library is installed");
    return backend;
}

int ChipIndex(const station::Station &station, const std::string &chip) {
    try {
        return station.ChipIndex(chip);
    } catch (const station::ChoiceError &error) {
        throw commandline::UsageError(error.what());
    }
}

// The window's message without its leading blank, and the folder it looked for: a run
// without profiles would pass on the all-zero one, so the runner refuses it.
profiles::ProfileError NoProfileFolder(const std::filesystem::path &folder) {
    const std::string_view message = station::kNoProfileFolder;
    return profiles::ProfileError(std::string(message.substr(message.find_first_not_of(' '))) +
                                  " (" + platform::PrintableText(folder.string()) + ")");
}

// A database that cannot be opened is said at once: the commands run, unrecorded.
std::unique_ptr<results::RunRecorder> OpenRecorder(const SessionOptions &options, Output &err) {
    if (!options.resultsFile)
        return std::make_unique<results::RunRecorder>();
    try {
        return std::make_unique<results::RunRecorder>(results::OpenRunStore(*options.resultsFile));
    } catch (const results::StoreError &error) {
        auto failed = std::make_unique<results::RunRecorder>();
        failed->Fail(std::string("cannot record in ") + error.what());
        err.Write("kestran-cli: " + platform::PrintableText(failed->Failure()) +
                  "; the commands run unrecorded\n");
        return failed;
    }
}

// A folder that cannot be listed would be taken for an empty one, and a run without profiles
// passes on the all-zero one, so the runner refuses it as it refuses a missing folder.
void RequireListable(const std::filesystem::path &folder) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return;
    std::filesystem::directory_iterator listing(folder, error);
    if (error)
        throw profiles::ProfileError("cannot list the profile folder " +
                                     QuotedPath(folder.string()) + ": " + error.message());
}

} // namespace

Session::Session(const SessionOptions &options, Output &out, Output &err, Output *logFile,
                 Output *events)
    : options_(options), out_(out), err_(err), logFile_(logFile), events_(events),
      station_(ChooseBackend(options)),
      adapterText_(
          results::AdapterText(station_.Adapter(), options.faults, options.executableFolder)),
      recorder_(OpenRecorder(options, err)), log_(out, logFile) {
    log_.CopyTo(recorder_.get());
    RequireListable(options.configFolder);
    if (!station_.StartUp(options.configFolder))
        throw NoProfileFolder(options.configFolder);
    for (const std::string &note : station_.ScanNotes())
        err.Write("kestran-cli: " + platform::PrintableText(note) + "\n");
    if (options.chip)
        station_.ChooseChip(ChipIndex(station_, *options.chip));
    sim::SimulatedBench *bench = station_.Adapter().Simulated();
    if (bench == nullptr)
        return;
    sim::ApplySimFaults(*bench, station_.Profile().swire_laddr, options.faults);
    if (options.trace)
        bench->SetObserver(
            [&err](const sim::Call &call) { err.Write(sim::TraceLine(call) + "\n"); });
}

void Session::AnnounceAdapter() {
    // Simulated figures must never pass for measured ones, nor no adapter for a bench.
    if (station_.Adapter().Simulated() != nullptr)
        err_.Write("kestran-cli: adapter: simulated bench\n");
    else if (!station_.Adapter().Problem().empty())
        err_.Write("kestran-cli: adapter: " + station_.Adapter().Problem() + "\n");
    // A bridge lost on the way is said when it happens, as the window's status bar says it.
    station_.WatchAdapterName([&err = err_](const std::string &name) {
        err.Write("kestran-cli: adapter: " + std::string(station::WithoutAdapterLabel(name)) +
                  "\n");
    });
}

void Session::RequireShown(bool shown, std::string_view command, std::string_view key) const {
    if (shown || options_.force)
        return;
    const std::string &file = station_.Profile().file_name;
    throw commandline::UsageError(
        std::string(command) + ": " + (file.empty() ? "the empty profile folder" : file) +
        " hides it from the window (" + std::string(key) + " is off); --force runs it anyway");
}

bool Session::IsLogFile(const std::string &path) const {
    return logFile_ != nullptr && logFile_->IsFile(path);
}

bool Session::IsEventsFile(const std::string &path) const {
    return events_ != nullptr && events_->IsFile(path);
}

void Session::KeepFailure(const Output &closed) {
    if (closed.Failed())
        closedFailures_.push_back(closed.Failure());
}

bool Session::WriteFailed() const {
    return !WriteFailures().empty();
}

std::vector<std::string> Session::WriteFailures() const {
    std::vector<std::string> failures;
    if (out_.Failed())
        failures.push_back(out_.Failure());
    if (logFile_ != nullptr && logFile_->Failed())
        failures.push_back(logFile_->Failure());
    if (events_ != nullptr && events_ != &out_ && events_->Failed())
        failures.push_back(events_->Failure());
    failures.insert(failures.end(), closedFailures_.begin(), closedFailures_.end());
    if (err_.Failed())
        failures.push_back(err_.Failure());
    return failures;
}

bool Session::WaitTimer(uint32_t milliseconds, bool paced) {
    if (paced) {
        for (uint32_t left = milliseconds; left > 0;) {
            const uint32_t slice = std::min(left, kWaitSliceMs);
            if (!options_.interrupts.Sleep(slice))
                return false;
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
