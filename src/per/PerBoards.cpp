/*
 * Sends single bytes to a board's mailbox slots, and turns a failure into its log block and a
 * failed Outcome.
 */
#include "per/PerBoards.h"

#include "log/LogBlocks.h"

namespace kestran::per {

bool WriteSlot(const link::CommandContext &context, link::Handle board, profiles::Slot slot,
               uint8_t value) {
    if (board == 0)
        return false;
    context.bench.adapter.WriteMemory(board, context.mailbox.Address(slot), 1, &value);
    return !context.bench.adapter.LastCallFailed();
}

link::Outcome BoardFailure(const link::CommandContext &context, link::Failure failure) {
    switch (failure) {
    case link::Failure::NoTxBoard:
        log::AddStepBlock(context.log, kNoTxDevice);
        break;
    case link::Failure::NoRxBoard:
        log::AddStepBlock(context.log, kNoRxDevice);
        break;
    case link::Failure::TxBoardSilent:
        log::AddStepBlock(context.log, kTxNotAnswering);
        break;
    // Any failure without a case above is logged as the RX board not answering, while the Outcome
    // still carries the failure passed in.
    default:
        log::AddStepBlock(context.log, kRxNotAnswering);
        break;
    }
    return link::Outcome::Failed(failure);
}

} // namespace kestran::per
