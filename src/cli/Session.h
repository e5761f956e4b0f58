#pragma once
// What one kestran-cli process works with: a bench station with the chosen chip (the
// window's state after start-up, or after choosing --chip), its backend (the simulated
// bench, or the adapter library where one is installed), the log, and the outputs it writes
// to. The station's PER run lives as long as the process, so that a script's PER settings
// reach the boards its PER run opened.

#include "cli/io/CliLog.h"
#include "cli/io/Interrupts.h"
#include "cli/io/Output.h"
#include "results/RunRecorder.h"
#include "sim/SimFaults.h"
#include "station/Station.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestran::cli {

struct SessionOptions {
    std::filesystem::path configFolder;
    std::optional<std::string> chip;
    std::vector<sim::SimFault> faults;
    bool trace = false;    // every adapter call to standard error
    bool realtime = false; // the simulated bench on the wall clock
    bool force = false;    // run commands of pages and buttons the profile hides
    // Use the adapter library when it is installed (Windows); the simulated bench otherwise.
    bool useRealLibrary = false;
    platform::DecimalSeparator decimalSeparator = '.';
    Interrupts interrupts;
    // Where each command is recorded; none: nowhere.
    std::optional<std::filesystem::path> resultsFile;
    std::string station;
    std::string operatorName;
    std::filesystem::path executableFolder; // where the adapter library would lie
};

class Session {
public:
    // Throws profiles::ProfileError (a profile folder that is missing or cannot be read) and
    // commandline::UsageError (--sim or --trace without the simulated bench, a chip the folder does
    // not hold).
    // `logFile` and `events` (a plan's, as JSON Lines) may be null; `events` may be `out`.
    Session(const SessionOptions &options, Output &out, Output &err, Output *logFile,
            Output *events);

    station::Station &Station() { return station_; }
    const station::Station &Station() const { return station_; }
    link::CommandContext Context() { return station_.Context(log_); }
    CliLog &Log() { return log_; }
    per::PerRun &Per() { return station_.Per(); }
    platform::DecimalSeparator DecimalSeparator() const { return options_.decimalSeparator; }
    // A usage error naming the profile key, unless --force, when the window would not offer
    // `command`: `shown` false because of `key`.
    void RequireShown(bool shown, std::string_view command, std::string_view key) const;
    bool Realtime() const { return station_.Adapter().ManualClock() == nullptr; }

    // Says on standard error that the figures are simulated, when they are.
    void AnnounceAdapter();
    // The adapter as records and result files name it (results::AdapterText).
    const std::string &AdapterText() const { return adapterText_; }
    const SessionOptions &Options() const { return options_; }

    // Each command's record (RunRecording.h); records nothing when recording is off.
    results::RunRecorder &Recorder() { return *recorder_; }

    Output &StandardOutput() { return out_; }
    Output &StandardError() { return err_; }
    const Output &StandardOutput() const { return out_; }
    const Output &StandardError() const { return err_; }
    // Where a plan's events go; null: nowhere.
    Output *Events() { return events_; }
    bool EventsOnStandardOutput() const { return events_ == &out_; }
    // Whether `path` is the --log file, or the --events one.
    bool IsLogFile(const std::string &path) const;
    bool IsEventsFile(const std::string &path) const;
    // Keeps the failure of an output that is closed before the run ends (a PER CSV).
    void KeepFailure(const Output &closed);
    // Keeps the failure of a file written in one piece ("cannot write 'run.json': ...").
    void KeepFailure(std::string failure) { closedFailures_.push_back(std::move(failure)); }
    bool WriteFailed() const;
    // One message for each output whose write failed, standard error's last.
    std::vector<std::string> WriteFailures() const;

    const cli::Interrupts &Signals() const { return options_.interrupts; }
    int InterruptSignal() const { return options_.interrupts.Signal(); }
    bool Interrupted() const { return InterruptSignal() != 0; }
    // What an interrupt cut short in the last command, e.g. "per stopped after 3 of 10
    // cycles"; empty when it ran to its end. Each note adds to the ones before.
    const std::string &CutShort() const { return cutShort_; }
    void NoteCutShort(const std::string &what) {
        cutShort_ += (cutShort_.empty() ? "" : "; ") + what;
    }

    // A command's figures missed the limit it was given: the command failed though every
    // step worked. Taken (and cleared) once the command has run.
    void NoteFailedVerdict() { failedVerdict_ = true; }
    bool TakeFailedVerdict() { return std::exchange(failedVerdict_, false); }

    // Lets a window timer's period pass: at once on the simulated clock, or on the wall
    // clock as well when `paced`. False when an interrupt came meanwhile.
    bool WaitTimer(uint32_t milliseconds, bool paced);
    // Drops the simulated bench's record of calls, which a long run would only pile up.
    void ForgetCalls();

private:
    SessionOptions options_;
    Output &out_;
    Output &err_;
    Output *logFile_;
    Output *events_;
    std::vector<std::string> closedFailures_;
    std::string cutShort_;
    bool failedVerdict_ = false;
    station::Station station_;
    std::string adapterText_;
    std::unique_ptr<results::RunRecorder> recorder_;
    CliLog log_;
};

} // namespace kestran::cli
