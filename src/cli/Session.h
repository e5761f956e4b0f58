#pragma once
// What one kestran-cli process works with: the chosen chip, the bench (simulated, or the
// adapter library where one is installed), the log, and the PER run, which lives as long as
// the process so that a script's PER settings reach the boards its PER run opened.

#include "cli/ChipChoice.h"
#include "cli/CliLog.h"
#include "cli/SimFaults.h"
#include "link/Bench.h"
#include "per/PerRun.h"
#include "platform/Clock.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kestran::cli {

struct SessionOptions {
    std::filesystem::path configFolder;
    std::optional<std::string> chip;
    std::vector<SimFault> faults;
    bool trace = false;    // every adapter call to standard error
    bool realtime = false; // the simulated bench on the wall clock
    // Use the adapter library when it is installed (Windows); the simulated bench otherwise.
    bool useRealLibrary = false;
    char decimalSeparator = '.';
    std::function<bool()> interrupted; // SIGINT or SIGTERM arrived
};

class Session {
public:
    // Throws profiles::ProfileError (unreadable profile) and UsageError (unknown chip, --sim
    // or --trace without the simulated bench).
    Session(const SessionOptions &options, std::ostream &out, std::ostream &err,
            std::ostream *logFile);
    ~Session();

    link::CommandContext Context();
    link::Bench Bench() { return {*adapter_, *clock_}; }
    const ChipChoice &Chip() const { return chip_; }
    CliLog &Log() { return log_; }
    per::PerRun &Per() { return perRun_; }
    char DecimalSeparator() const { return options_.decimalSeparator; }
    bool Interrupted() const { return options_.interrupted && options_.interrupted(); }
    bool Realtime() const { return manualClock_ == nullptr; }

    // Lets a window timer's period pass: at once on the simulated clock, or on the wall
    // clock as well when `paced`. False when an interrupt came meanwhile.
    bool WaitTimer(uint32_t milliseconds, bool paced);
    // Drops the simulated bench's record of calls, which a long run would only pile up.
    void ForgetCalls();

private:
    SessionOptions options_;
    ChipChoice chip_;
    CliLog log_;
    std::unique_ptr<platform::Clock> clock_;
    platform::ManualClock *manualClock_ = nullptr;
    std::unique_ptr<link::AdapterLibrary> adapter_;
    sim::SimulatedBench *simulated_ = nullptr;
    per::PerRun perRun_;
};

} // namespace kestran::cli
