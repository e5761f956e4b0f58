/*
 * Carries out the shared steps of a command against the DUT through the adapter library and turns
 * each result into a log line and an Outcome. A command first gets a handle from OpenAndCheck, or
 * from CheckLink if it opened the adapter itself, and passes it to the slot steps. Slot addresses
 * come from the context's mailbox. Since LastCallFailed speaks only of the latest call, each step
 * asks it before touching the adapter again.
 */
#include "link/CommandSteps.h"

#include "link/LinkCheck.h"
#include "log/LogBlocks.h"

#include <algorithm>
#include <vector>

namespace kestran::link {

CheckedLink OpenAndCheck(const CommandContext &context) {
    return CheckLink(context, context.bench.adapter.OpenAdapter(kAdapterIndex));
}

CheckedLink CheckLink(const CommandContext &context, Handle opened) {
    const LinkStatus status =
        LinkCheck(context.bench.adapter, context.bench.clock, opened, context.profile.swire_laddr);
    context.log.Append(StatusLine(status));
    // A link that is not up yields handle 0, which the library treats as none, so a later call
    // made with it does nothing.
    return {status == LinkStatus::Up ? opened : 0, LinkOutcome(status)};
}

Outcome VerifiedWrite(const CommandContext &context, Handle handle, profiles::Slot slot,
                      uint8_t value, std::string_view stepText) {
    log::AddStepBlock(context.log, stepText);
    return WriteAndVerify(context, handle, slot, value);
}

Outcome WriteAndVerify(const CommandContext &context, Handle handle, profiles::Slot slot,
                       std::span<const uint8_t> bytes) {
    const uint32_t address = context.mailbox.Address(slot);
    const auto length = static_cast<uint32_t>(bytes.size());
    AdapterLibrary &adapter = context.bench.adapter;
    adapter.WriteMemory(handle, address, length, bytes.data());
    // Must be asked before the read below, which would replace the write's result. The read runs
    // even when the write failed, and both results are judged together afterwards.
    const bool written = !adapter.LastCallFailed();
    std::vector<uint8_t> echo(bytes.size());
    // Every byte starts out different from the one expected, for example 0xA5 where 0x5A was
    // written. Even a read that delivers only part of the slot therefore fails the comparison.
    std::transform(bytes.begin(), bytes.end(), echo.begin(),
                   [](uint8_t byte) { return static_cast<uint8_t>(~byte); });
    adapter.ReadMemory(handle, address, length, echo.data());
    if (!written || adapter.LastCallFailed())
        return SlotAccessFailed(context);
    // The log line is the same as for a call that did not act; only the Failure value tells the
    // two apart.
    if (!std::equal(bytes.begin(), bytes.end(), echo.begin())) {
        context.log.Append(kNoSwireSlave);
        return Outcome::Failed(Failure::ReadBackMismatch);
    }
    context.log.Append(kSwireOk);
    return {};
}

Outcome WriteAndVerify(const CommandContext &context, Handle handle, profiles::Slot slot,
                       uint8_t value) {
    // The span points at this function's own parameter, which lives until the inner call returns.
    return WriteAndVerify(context, handle, slot, std::span<const uint8_t>(&value, 1));
}

Outcome StartStep(const CommandContext &context, Handle handle, std::string_view stepText) {
    log::AddStepBlock(context.log, stepText);
    const uint8_t start = protocol::kStartFlag;
    context.bench.adapter.WriteMemory(handle, context.mailbox.Address(profiles::Slot::Start), 1,
                                      &start);
    if (context.bench.adapter.LastCallFailed())
        return SlotAccessFailed(context);
    context.log.Append(kSwireOk);
    return {};
}

// Since a failed read leaves `bytes` untouched, callers should check the result or preset the
// buffer before using it.
bool ReadSlot(const CommandContext &context, Handle handle, profiles::Slot slot,
              std::span<uint8_t> bytes) {
    context.bench.adapter.ReadMemory(handle, context.mailbox.Address(slot),
                                     static_cast<uint32_t>(bytes.size()), bytes.data());
    return !context.bench.adapter.LastCallFailed();
}

Outcome SlotAccessFailed(const CommandContext &context) {
    context.log.Append(kNoSwireSlave);
    return Outcome::Failed(Failure::CallFailed);
}

bool ResetDut(AdapterLibrary &adapter, platform::Clock &clock, Handle handle) {
    const uint8_t reset = protocol::kResetByte;
    adapter.WriteMemory(handle, protocol::kResetAddress, 1, &reset);
    // Taken before the sleep so that the answer belongs to the reset write. The settle time is
    // spent even when that write failed.
    const bool acted = !adapter.LastCallFailed();
    clock.Sleep(protocol::kResetSettleMs);
    return acted;
}

// Unlike StartStep, success adds no "Swire OK" line; only a failure is logged after the step
// block.
Outcome LoggedResetDut(const CommandContext &context, Handle handle) {
    log::AddStepBlock(context.log, "@Reset DUT");
    if (!ResetDut(context.bench.adapter, context.bench.clock, handle))
        return SlotAccessFailed(context);
    return {};
}

} // namespace kestran::link
