/*
 * Wraps two bench commands: each runs first, then what it learned goes to the recorder, and the
 * command's outcome is returned unchanged.
 */
#include "results/RecordedCommands.h"

#include "link/LinkCheck.h"
#include "link/SwbSp.h"
#include "platform/NumberFormat.h"

namespace kestran::results {

namespace {

// "00 00"
std::string BytesText(const protocol::BoardIdBytes &bytes) {
    return platform::HexText(bytes[0]) + " " + platform::HexText(bytes[1]);
}

} // namespace

link::Outcome RecordedIdBurning(const link::Bench &bench, log::LogSink &log, per::BoardId id,
                                RunRecorder &record) {
    const bool tx = id == per::BoardId::Tx;
    IdBurnBytes bytes{.board = tx ? "tx" : "rx",
                      .written = BytesText(tx ? protocol::kTxBoardId : protocol::kRxBoardId)};
    // Starts as 00 00, which is also the TX board's ID. Recording it without a read would look
    // like a successful TX read back, hence the test on the outcome below.
    protocol::BoardIdBytes read{};
    const link::Outcome outcome = per::IdBurning(bench, log, id, &read);
    // The ID was read back unless the board was missing, did not erase or did not answer.
    if (outcome.Ok() || outcome.Why() == link::Failure::IdMismatch)
        bytes.readBack = BytesText(read);
    record.IdBurn(bytes);
    return outcome;
}

link::Outcome RecordedSwbSp(const link::CommandContext &context, RunRecorder &record) {
    const link::Outcome outcome = link::SwbSp(context);
    // Without a proven status nothing is recorded here, and the caller learns of it from the
    // outcome alone.
    if (const auto status = link::ProvenLinkStatus(outcome))
        record.LinkCheck(link::StatusLine(*status));
    return outcome;
}

} // namespace kestran::results
