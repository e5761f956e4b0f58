#pragma once
// What one kestran-cli process works with: a bench station with the chosen chip (the
// window's state after start-up, or after choosing --chip), its backend (the simulated
// bench, or the adapter library where one is installed), and the log. The station's PER
// run lives as long as the process, so that a script's PER settings reach the boards its
// PER run opened.

#include "cli/CliLog.h"
#include "station/SimFaults.h"
#include "station/Station.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kestran::cli {

struct SessionOptions {
    std::filesystem::path configFolder;
    std::optional<std::string> chip;
    std::vector<station::SimFault> faults;
    bool trace = false;    // every adapter call to standard error
    bool realtime = false; // the simulated bench on the wall clock
    bool force = false;    // run commands of pages and buttons the profile hides
    // Use the adapter library when it is installed (Windows); the simulated bench otherwise.
    bool useRealLibrary = false;
    char decimalSeparator = '.';
    std::function<bool()> interrupted; // SIGINT or SIGTERM arrived
};

class Session {
public:
    // Throws profiles::ProfileError (unreadable profile), UsageError (--sim or --trace
    // without the simulated bench) and station::ChoiceError (a chip the folder does not hold).
    Session(const SessionOptions &options, std::ostream &out, std::ostream &err,
            std::ostream *logFile);

    station::Station &Station() { return station_; }
    const station::Station &Station() const { return station_; }
    link::CommandContext Context() { return station_.Context(log_); }
    CliLog &Log() { return log_; }
    per::PerRun &Per() { return station_.Per(); }
    char DecimalSeparator() const { return options_.decimalSeparator; }
    // A usage error naming the profile key, unless --force, when the window would not offer
    // `command`: `shown` false because of `key`.
    void RequireShown(bool shown, std::string_view command, std::string_view key) const;
    bool Interrupted() const { return options_.interrupted && options_.interrupted(); }
    bool Realtime() const { return station_.Adapter().ManualClock() == nullptr; }

    // Lets a window timer's period pass: at once on the simulated clock, or on the wall
    // clock as well when `paced`. False when an interrupt came meanwhile.
    bool WaitTimer(uint32_t milliseconds, bool paced);
    // Drops the simulated bench's record of calls, which a long run would only pile up.
    void ForgetCalls();

private:
    SessionOptions options_;
    station::Station station_;
    CliLog log_;
};

} // namespace kestran::cli
