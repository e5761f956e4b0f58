#pragma once
// What a front end records its runs through. It takes a run's log lines as a log sink does
// and its measurements as they come; the lines go in with the next measurement, each
// measurement is committed at once (a PER cycle at a time), and the end closes the run.
//
// A failure to record never stops a measurement: the recorder keeps the first failure's
// message, records nothing more, and the front end says so and makes the exit status say
// it. Without a sink (recording off) it only keeps nothing.

#include "log/LogSink.h"
#include "results/RunSink.h"

#include <memory>
#include <string>
#include <string_view>

namespace kestran::results {

class RunRecorder final : public log::LogSink {
public:
    // Records nothing.
    RunRecorder() = default;
    explicit RunRecorder(std::unique_ptr<RunSink> sink) : sink_(std::move(sink)) {}

    RunRecorder(RunRecorder &&) = default;
    RunRecorder &operator=(RunRecorder &&) = default;

    bool Recording() const { return sink_ != nullptr && failure_.empty(); }
    // Whether it has a database (recording did not fail before it began).
    bool Opened() const { return sink_ != nullptr; }
    // Recording failed before it began (`failure` as Failure() gives it): nothing is recorded.
    void Fail(std::string failure) { failure_ = std::move(failure); }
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
    void End(RunEnding ending);

    // "cannot record in '<file>': <why>"; empty while everything went in.
    const std::string &Failure() const { return failure_; }

private:
    // Commits `batch` with the lines so far; on failure keeps the message and, once, tries
    // to close the run as WriteFailed so that it does not stay half-written.
    void Commit(Batch batch);

    std::unique_ptr<RunSink> sink_;
    RunContext context_;
    bool open_ = false;
    int64_t run_ = 0; // its number once written
    uint32_t point_ = 0;
    uint32_t rxPoint_ = 0;
    std::vector<std::string> lines_;
    std::optional<campaign::Verdict> verdict_;
    std::string failure_;
};

// A new run's unique id: 128 random bits as a version 4 UUID.
std::string NewRunUuid();

} // namespace kestran::results
