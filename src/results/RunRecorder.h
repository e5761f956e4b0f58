#pragma once
// What a front end records its runs through. It takes a run's log lines as a log sink does
// and its measurements as they come; a thread of its own commits them (the lines with the next
// measurement), so that neither a PER cycle nor the window waits for the disk or for another
// process's lock. Whatever has come while a commit was under way goes in the next one, and
// commits are at least kCommitGap apart: on a bench, where a cycle takes a second, each cycle
// is committed as it settles; cycles that come faster (a simulated bench) go in together, so
// that recording costs the soak next to nothing. A run's end waits until everything of it is
// in.
//
// It also keeps what the run measured, recorded or not, for a test plan to judge it.
//
// A failure to record never stops a measurement: the recorder keeps the first failure's
// message, records nothing more, and the front end says so and makes the exit status say it.
// Without a sink (recording off) it keeps nothing.

#include "log/LogSink.h"
#include "results/RunSink.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kestran::results {

inline constexpr std::chrono::milliseconds kCommitGap{10};

class RunRecorder final : public log::LogSink {
public:
    // Records nothing.
    RunRecorder() = default;
    explicit RunRecorder(std::unique_ptr<RunSink> sink);
    ~RunRecorder() override;
    RunRecorder(const RunRecorder &) = delete;
    RunRecorder &operator=(const RunRecorder &) = delete;

    bool Recording() const;
    // Whether it has a database (recording did not fail before it began).
    bool Opened() const { return sink_ != nullptr; }
    // Recording failed before it began (`failure` as Failure() gives it): nothing is recorded.
    void Fail(std::string failure);

    // A run begins; its row is written with its first measurement or its end, so that until
    // then the front end may fill in what it learns of its plan (Context).
    void Begin(RunContext context);
    RunContext &Context() { return context_; }
    const RunContext &Context() const { return context_; }
    bool RunOpen() const { return open_; }

    void Append(std::string_view line) override;
    void Cycle(const campaign::CycleRow &row);
    // Ends a PER point: the next cycles belong to the next one.
    void PerPoint(const campaign::PerPointResult &point);
    void RxPoint(const campaign::RxPoint &point);
    void IdBurn(const IdBurnBytes &bytes);
    void LinkCheck(std::string_view status);
    // With a limit: the run's verdict, which its end records.
    void SetVerdict(campaign::Verdict verdict) { verdict_ = verdict; }
    const std::optional<campaign::Verdict> &Verdict() const { return verdict_; }
    // Ends the run, and returns once all of it is in the database or recording failed.
    void End(RunEnding ending);

    // A run that stays open while others begin and end (a plan's own, around its steps'):
    // Hold writes its row with its lines so far at once, as an open run whose process is gone
    // reads interrupted, and sets it aside; Resume makes it the open run again, for the rest
    // of its lines and its end. Hold gives none when no run is open.
    struct HeldRun {
        RunContext context;
        int64_t id = 0; // its row; 0: none was written (recording failed)
    };
    std::optional<HeldRun> Hold();
    void Resume(HeldRun held);

    // Returns once everything handed over so far is in the database, or recording failed.
    void Flush();

    // The points, readings and checks since the run began or they were last forgotten (no
    // PER cycles: a soak's would be all of memory).
    struct Measured {
        std::vector<campaign::PerPointResult> perPoints;
        std::vector<campaign::RxPoint> rxPoints;
        std::optional<IdBurnBytes> idBurn;
        std::optional<std::string> linkCheck;
    };
    const Measured &Measurements() const { return measured_; }
    void ForgetMeasurements() { measured_ = {}; }

    // "cannot record in '<file>': <why>"; empty while everything went in.
    std::string Failure() const;

private:
    struct Queued {
        uint64_t run; // the recorder's own count of runs begun
        Batch batch;
    };
    // Adds a measurement, with the lines so far, to what the writer commits next.
    template <typename Add> void Queue(const Add &add);
    void Write();
    // One commit; on failure keeps the message and tries once to close the run as WriteFailed,
    // so that it does not stay half-written.
    void CommitOrFail(uint64_t run, const Batch &batch);
    static void Empty(Batch &batch);

    std::unique_ptr<RunSink> sink_;
    // The measuring thread's.
    RunContext context_;
    bool open_ = false;
    uint64_t runsBegun_ = 0;
    bool beginSent_ = false;
    uint32_t point_ = 0;
    uint32_t rxPoint_ = 0;
    std::string lines_; // since the last batch, each ended by a line break
    std::optional<campaign::Verdict> verdict_;
    Measured measured_;
    // Shared with the writer.
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Queued> queue_;
    Batch spare_; // the last batch written, emptied, for the next one to fill
    bool writing_ = false;
    bool stopping_ = false;
    bool writerIdle_ = false; // waiting for work: a new batch wakes it
    bool urgent_ = false;     // a flush waits: no gap before the next commit
    std::string failure_;
    // The writer's.
    uint64_t writtenRun_ = 0; // the run whose row the database has, and its number there
    int64_t writtenId_ = 0;
    std::chrono::steady_clock::time_point lastCommit_{};
    std::thread writer_;
};

// A new run's unique id: 128 random bits as a version 4 UUID.
std::string NewRunUuid();

} // namespace kestran::results
