#include "results/RunRecorder.h"

#include "results/StoreError.h"

#include <cstdio>
#include <random>

namespace kestran::results {

void RunRecorder::Begin(RunContext context) {
    context_ = std::move(context);
    open_ = true;
    run_ = 0;
    point_ = 0;
    rxPoint_ = 0;
    lines_.clear();
    verdict_.reset();
}

void RunRecorder::Append(std::string_view line) {
    if (open_ && Recording())
        lines_.emplace_back(line);
}

void RunRecorder::Cycle(const campaign::CycleRow &row) {
    Batch batch;
    batch.cycle = {point_, row};
    Commit(std::move(batch));
}

void RunRecorder::PerPoint(const campaign::PerPointResult &point) {
    Batch batch;
    batch.perPoint = {point_++, point};
    Commit(std::move(batch));
}

void RunRecorder::RxPoint(const campaign::RxPoint &point) {
    Batch batch;
    batch.rxPoint = {rxPoint_++, point};
    Commit(std::move(batch));
}

void RunRecorder::IdBurn(const IdBurnBytes &bytes) {
    Batch batch;
    batch.idBurn = bytes;
    Commit(std::move(batch));
}

void RunRecorder::LinkCheck(std::string_view status) {
    Batch batch;
    batch.linkCheck = std::string(status);
    Commit(std::move(batch));
}

void RunRecorder::End(RunEnding ending) {
    if (!ending.verdict)
        ending.verdict = verdict_;
    Batch batch;
    batch.ending = std::move(ending);
    Commit(std::move(batch));
    open_ = false;
}

void RunRecorder::Commit(Batch batch) {
    if (!open_ || !Recording())
        return;
    batch.begin = run_ == 0 ? &context_ : nullptr;
    batch.logLines = std::move(lines_);
    lines_.clear();
    try {
        run_ = sink_->Commit(run_, batch);
        return;
    } catch (const StoreError &error) {
        failure_ = std::string("cannot record in ") + error.what();
    }
    if (run_ == 0 || batch.ending)
        return;
    // The run's row stays "interrupted" if even this does not go in.
    Batch end;
    end.ending = RunEnding{.ended = std::chrono::system_clock::now(),
                           .outcome = RunOutcome::WriteFailed,
                           .why = failure_,
                           .exitStatus = kWriteFailedStatus,
                           .verdict = verdict_};
    try {
        sink_->Commit(run_, end);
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
    char text[37];
    std::snprintf(text, sizeof text,
                  "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                  bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

} // namespace kestran::results
