#include "rf/Carrier.h"

#include "link/CommandSteps.h"
#include "log/LogBlocks.h"
#include "rf/GpioRegisters.h"

#include <span>

namespace kestran::rf {

namespace {

constexpr uint8_t kCarrierCode = protocol::CodeByte(protocol::Code::Carrier);
// What a poll that delivers nothing leaves in the busy byte: still busy.
constexpr uint8_t kBusyPreset = 0x80;

// Polls the start slot until it reads 0; Timeout (after "Timeout") when that takes more
// than the timeout from `start`. The time test follows each read, before the byte is
// looked at again. A poll that did not act ends the wait: the slot was not read.
link::Outcome WaitForStartSlot(const link::CommandContext &context, link::Handle handle,
                               uint8_t busy, uint32_t start) {
    link::AdapterLibrary &adapter = context.bench.adapter;
    while (busy != 0) {
        busy = kBusyPreset;
        adapter.PrepareRead(handle);
        const bool prepared = !adapter.LastCallFailed();
        if (!link::ReadSlot(context, handle, profiles::Slot::Start, std::span(&busy, 1)) ||
            !prepared)
            return link::SlotAccessFailed(context);
        if (context.bench.clock.Tick() - start > protocol::kStartTimeoutMs) {
            context.log.Append("Timeout");
            return link::Outcome::Failed(link::Failure::Timeout);
        }
    }
    return {};
}

} // namespace

link::Outcome Carrier(const link::CommandContext &context, const PaSelection &pa) {
    log::AddParameterTitle(context.log);
    const link::CheckedLink link = link::OpenAndCheck(context);
    if (!link.Up())
        return link.outcome;

    log::AddStepBlock(context.log, "@ Send Carrier Command ");
    uint8_t previousCode = 0;
    if (!link::ReadSlot(context, link.handle, profiles::Slot::Command, std::span(&previousCode, 1)))
        return link::SlotAccessFailed(context);
    const link::Outcome written =
        link::WriteAndVerify(context, link.handle, profiles::Slot::Command, kCarrierCode);
    if (!written.Ok())
        return written;
    link::Outcome outcome = SwitchPaToTxIfDriven(context, pa);

    uint8_t busy = kBusyPreset;
    if (!link::ReadSlot(context, link.handle, profiles::Slot::Start, std::span(&busy, 1)))
        return outcome.Also(link::SlotAccessFailed(context));
    const uint32_t start = context.bench.clock.Tick();
    // A carrier already running is restarted at once, busy or not.
    if (previousCode != kCarrierCode)
        if (const link::Outcome waited = WaitForStartSlot(context, link.handle, busy, start);
            !waited.Ok())
            return outcome.Also(waited);
    return outcome.Also(link::StartStep(context, link.handle, "@ Send Start Carrier Command"));
}

} // namespace kestran::rf
