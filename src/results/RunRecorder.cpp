/*
 * Moves a run's log lines and measurements from the measuring thread to a writer thread, which
 * commits them to the sink. Append gathers lines without a lock; Queue then joins them with a
 * measurement in the newest batch of the same run, under the mutex, and Write takes batches from
 * the front and commits them with the mutex released. Begin has to come first, since Queue drops
 * what arrives while no run is open. The first StoreError fills failure_, and from then on Queue
 * adds nothing.
 */
#include "results/RunRecorder.h"

#include "results/StoreError.h"

#include <cstdio>
#include <random>
#include <utility>

namespace kestran::results {

RunRecorder::RunRecorder(std::unique_ptr<RunSink> sink) : sink_(std::move(sink)) {
    if (sink_)
        writer_ = std::thread([this] { Write(); });
}

RunRecorder::~RunRecorder() {
    if (!writer_.joinable())
        return;
    {
        // Set under the mutex, so that the writer cannot test its condition, miss the change and
        // then sleep through the notification.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    writer_.join();
}

bool RunRecorder::Recording() const {
    std::lock_guard lock(mutex_);
    return sink_ != nullptr && failure_.empty();
}

void RunRecorder::Fail(std::string failure) {
    std::lock_guard lock(mutex_);
    failure_ = std::move(failure);
}

std::string RunRecorder::Failure() const {
    std::lock_guard lock(mutex_);
    return failure_;
}

void RunRecorder::Begin(RunContext context) {
    context_ = std::move(context);
    open_ = true;
    ++runsBegun_;
    beginSent_ = false;
    point_ = 0;
    rxPoint_ = 0;
    lines_.clear();
    verdict_.reset();
    measured_ = {};
}

void RunRecorder::Append(std::string_view line) {
    if (open_ && sink_ != nullptr) {
        lines_ += line;
        lines_ += '\n';
    }
}

template <typename Add> void RunRecorder::Queue(const Add &add) {
    if (!open_ || sink_ == nullptr)
        return;
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        if (!failure_.empty()) {
            // The lines go too, else they would pile up in memory for the rest of a run that is no
            // longer recorded.
            lines_.clear();
            return;
        }
        // What the writer has not taken yet of this run takes it too, in one commit; a soak's
        // cycles thus cost no batch of their own.
        if (queue_.empty() || queue_.back().run != runsBegun_)
            queue_.push_back({runsBegun_, std::exchange(spare_, {})});
        Batch &batch = queue_.back().batch;
        // Only a run's first batch carries the context, copied here, so that changes made through
        // Context() after this no longer reach the row.
        if (!beginSent_)
            batch.begin = context_;
        beginSent_ = true;
        batch.logText += lines_;
        lines_.clear();
        add(batch);
        wake = writerIdle_;
    }
    // A writer waiting out the gap between commits is not woken for each cycle.
    if (wake)
        changed_.notify_all();
}

void RunRecorder::Cycle(const campaign::CycleRow &row) {
    Queue([&](Batch &batch) { batch.cycles.emplace_back(point_, row); });
}

void RunRecorder::PerPoint(const campaign::PerPointResult &point) {
    // The copy kept for Measurements() leaves the cycles empty, while the batch below gets the
    // point as it was given.
    measured_.perPoints.push_back({.setting = point.setting,
                                   .cycles = {},
                                   .summary = point.summary,
                                   .time = point.time,
                                   .elapsedMs = point.elapsedMs});
    Queue([&](Batch &batch) { batch.perPoints.emplace_back(point_, point); });
    ++point_;
}

void RunRecorder::RxPoint(const campaign::RxPoint &point) {
    measured_.rxPoints.push_back(point);
    Queue([&](Batch &batch) { batch.rxPoints.emplace_back(rxPoint_, point); });
    ++rxPoint_;
}

void RunRecorder::IdBurn(const IdBurnBytes &bytes) {
    measured_.idBurn = bytes;
    Queue([&](Batch &batch) { batch.idBurn = bytes; });
}

void RunRecorder::LinkCheck(std::string_view status) {
    measured_.linkCheck = std::string(status);
    Queue([&](Batch &batch) { batch.linkCheck = std::string(status); });
}

void RunRecorder::End(RunEnding ending) {
    // A verdict given in the ending wins over the one set by SetVerdict.
    if (!ending.verdict)
        ending.verdict = verdict_;
    Queue([&](Batch &batch) { batch.ending = std::move(ending); });
    // Cleared only after Queue, which would otherwise drop the ending.
    open_ = false;
    Flush();
}

std::optional<RunRecorder::HeldRun> RunRecorder::Hold() {
    if (!open_)
        return std::nullopt;
    // Adds no measurement, but carries the lines so far and, if the run has no row yet, the
    // context that creates it.
    Queue([](Batch &) {});
    Flush();
    open_ = false;
    std::lock_guard lock(mutex_);
    return HeldRun{context_, writtenRun_ == runsBegun_ ? writtenId_ : 0};
}

void RunRecorder::Resume(HeldRun held) {
    Flush();
    Begin(std::move(held.context));
    // The writer is idle: its next commit, this run's, goes to the row already written.
    std::lock_guard lock(mutex_);
    // Begin has just counted a new run, so the old row is tied to the new count. If the plan's run
    // was 1 and its step 2, this one is 3, and writtenRun_ = 3 makes the next commit go to the
    // held row. Without a row (id 0), the next batch carries the context again and creates one.
    beginSent_ = held.id != 0;
    writtenRun_ = held.id != 0 ? runsBegun_ : 0;
    writtenId_ = held.id;
}

// Keeps the containers' room: a soak's next batches then grow into memory already touched.
void RunRecorder::Empty(Batch &batch) {
    batch.begin.reset();
    batch.logText.clear();
    batch.cycles.clear();
    batch.perPoints.clear();
    batch.rxPoints.clear();
    batch.idBurn.reset();
    batch.linkCheck.reset();
    batch.ending.reset();
}

void RunRecorder::Flush() {
    std::unique_lock lock(mutex_);
    urgent_ = true;
    changed_.notify_all();
    // writing_ covers the batch already taken off the queue but not yet committed. A failed commit
    // clears the queue, so this wait ends then as well.
    changed_.wait(lock, [this] { return queue_.empty() && !writing_; });
    urgent_ = false;
}

void RunRecorder::Write() {
    std::unique_lock lock(mutex_);
    for (;;) {
        writerIdle_ = true;
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        writerIdle_ = false;
        // Stopping alone does not end the thread: what is still queued is committed first.
        if (queue_.empty())
            return;
        // The batch stays in the queue during the gap, so Queue can still add to it. If the last
        // commit ended 4 ms ago, this waits 6 ms more, unless a flush or the destructor cuts it
        // short.
        changed_.wait_until(lock, lastCommit_ + kCommitGap,
                            [this] { return stopping_ || urgent_; });
        // Everything of one run that has come meanwhile, in one commit.
        Queued next = std::move(queue_.front());
        queue_.pop_front();
        writing_ = true;
        lock.unlock();
        CommitOrFail(next.run, next.batch);
        lastCommit_ = std::chrono::steady_clock::now();
        Empty(next.batch);
        lock.lock();
        spare_ = std::move(next.batch);
        writing_ = false;
        changed_.notify_all();
    }
}

void RunRecorder::CommitOrFail(uint64_t run, const Batch &batch) {
    const bool ends = batch.ending.has_value();
    try {
        // 0 asks the sink for a new row. writtenRun_ changes only once Commit has returned, so a
        // throw does not mark the run as having one.
        writtenId_ = sink_->Commit(writtenRun_ == run ? writtenId_ : 0, batch);
        writtenRun_ = run;
        return;
    } catch (const StoreError &error) {
        std::lock_guard lock(mutex_);
        failure_ = std::string("cannot record in ") + error.what();
        queue_.clear();
    }
    // A run without a row has nothing to close.
    if (writtenRun_ != run || ends)
        return;
    // The run's row stays "interrupted" if even this does not go in.
    Batch end;
    end.ending = RunEnding{.ended = std::chrono::system_clock::now(),
                           .outcome = RunOutcome::WriteFailed,
                           .why = Failure(),
                           .exitStatus = kWriteFailedStatus};
    try {
        // A second failure is swallowed, so that Failure() keeps the first message.
        sink_->Commit(writtenId_, end);
    } catch (const StoreError &) {
    }
}

std::string NewRunUuid() {
    std::random_device random;
    uint8_t bytes[16];
    for (uint8_t &byte : bytes)
        byte = static_cast<uint8_t>(random());
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    // 32 hex digits, 4 hyphens and the closing null.
    char text[37];
    std::snprintf(text, sizeof text,
                  "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                  bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

} // namespace kestran::results
