#pragma once
// What the window runs, kept in the station's results database beside the runner's runs: each
// page command as a run, the PER page's run from its "PER" to its end with its cycles, and
// each sweep with its cycles and points. Only the bench thread records; each recorder's own
// thread writes, so neither the window nor the bench waits for the disk.
//
// Page commands and sweeps each begin and end within one bench job; the PER page's run spans
// many, with page commands between its steps, so it has a recorder of its own.

#include "link/Bench.h"
#include "link/Outcome.h"
#include "log/LogSink.h"
#include "results/RunRecorder.h"
#include "sim/SimFaults.h"
#include "station/Station.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestran::app {

class WindowRecords {
public:
    struct Options {
        // The station's results database; none: the window records nothing.
        std::optional<std::filesystem::path> database = std::nullopt;
        std::string station = {};
        std::string operatorName = {};
        // Where the adapter library lies, whose size and hash a record names.
        std::filesystem::path libraryFolder = {};
    };
    // What a record says of its run at its beginning.
    struct Begun {
        std::string kind;    // as the runner names it: "carrier", "per", "per-sweep"...
        std::string command; // what the operator clicked: "Carrier", "PER"...
        std::string boards;  // "dut", "tx", "rx", "tx,rx" or none
        std::optional<uint32_t> cyclesPerPoint = std::nullopt;
    };

    WindowRecords(const kestran::station::Station &station, Options options);
    // A PER run still open ends as interrupted: the window closed.
    ~WindowRecords();
    WindowRecords(const WindowRecords &) = delete;
    WindowRecords &operator=(const WindowRecords &) = delete;

    // Where the profiles lie, whose content a record's hash is of; given before any run.
    void SetProfileFolder(std::filesystem::path folder) { profileFolder_ = std::move(folder); }

    // `ended` is told, on the bench thread, after each run's end went to its recorder.
    void TellRunEnded(std::function<void()> ended) { runEnded_ = std::move(ended); }

    // The window's setting: off, no run begins (one under way is still ended).
    void SetOn(bool on) { on_ = on; }
    bool On() const { return on_ && commands_->Opened(); }
    // Where a program run for the window records (the station mode's runner): the database
    // while the setting is on, none while it is off or the window keeps no database.
    std::optional<std::filesystem::path> RecordsFor() const {
        return on_ ? options_.database : std::nullopt;
    }
    // Such a program's runs ended in the database: they go to the lab's server as the
    // window's own do. Any thread.
    void RunsEndedElsewhere() const {
        if (runEnded_)
            runEnded_();
    }
    // "cannot record in '<file>': <why>", empty while everything went in.
    std::string Failure() const;

    // ---- The bench thread
    // The faults armed on the simulated bench, which each record's adapter names from now on.
    void SetArmedFaults(std::vector<kestran::sim::SimFault> faults) {
        armedFaults_ = std::move(faults);
    }
    // Where the figures come from now, as the records name it (results/AdapterText.h).
    std::string AdapterText() const;
    // Runs `command` with its lines also in the record; ends the record with its outcome, or
    // with the exception that leaves it (rethrown). `measure` may feed the recorder cycles and
    // points.
    using Command = std::function<kestran::link::Outcome(const kestran::link::CommandContext &,
                                                         kestran::results::RunRecorder &)>;
    kestran::link::Outcome Run(const Begun &begun, const kestran::link::CommandContext &context,
                               const Command &command);
    // Tells `page` the first failure to record, once.
    void TellFailure(kestran::log::LogSink &page);

    // The PER page's run: begins (ending one still open as interrupted), takes its cycles and
    // ends. `Log` is the page log with the run's lines also in the record.
    void BeginPerRun(const Begun &begun);
    bool PerRunOpen() const { return perRun_->RunOpen(); }
    kestran::results::RunRecorder &PerRun() { return *perRun_; }
    void EndPerRun(kestran::results::RunOutcome outcome, std::string why,
                   kestran::link::Failure failure);

    // A page log that also goes to `recorder` while it has a run open.
    class Tee final : public kestran::log::LogSink {
    public:
        Tee(kestran::log::LogSink &page, kestran::results::RunRecorder &recorder)
            : page_(page), recorder_(recorder) {}
        void Append(std::string_view line) override;

    private:
        kestran::log::LogSink &page_;
        kestran::results::RunRecorder &recorder_;
    };

private:
    void Begin(kestran::results::RunRecorder &recorder, const Begun &begun);
    void End(kestran::results::RunRecorder &recorder, kestran::results::RunOutcome outcome,
             std::string why, kestran::link::Failure failure);

    const kestran::station::Station &station_;
    Options options_;
    std::filesystem::path profileFolder_;
    std::atomic<bool> on_{true};
    std::unique_ptr<kestran::results::RunRecorder> commands_;
    std::unique_ptr<kestran::results::RunRecorder> perRun_;
    // The bench thread's: a failure to record is told in a page log once.
    bool failureTold_ = false;
    std::vector<kestran::sim::SimFault> armedFaults_; // the bench thread's
    std::function<void()> runEnded_;
};

} // namespace kestran::app
