#include "per/PerBoards.h"

namespace kestran::per {

void WriteSlot(const link::CommandContext &context, link::Handle board, profiles::Slot slot,
               uint8_t value) {
    if (board == 0)
        return;
    context.bench.adapter.WriteMemory(board, context.mailbox.Address(slot), 1, &value);
}

} // namespace kestran::per
