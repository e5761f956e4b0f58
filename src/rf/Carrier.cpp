#include "rf/Carrier.h"

#include "link/CommandSteps.h"
#include "log/LogBlocks.h"
#include "rf/GpioRegisters.h"

namespace kestran::rf {

namespace {

constexpr uint8_t kCarrierCode = protocol::CodeByte(protocol::Code::Carrier);
// What a poll that delivers nothing leaves in the busy byte: still busy.
constexpr uint8_t kBusyPreset = 0x80;

// Polls the start slot until it reads 0; false (after "Timeout") when that takes more
// than the timeout from `start`. The time test follows each read, before the byte is
// looked at again.
bool WaitForStartSlot(const link::CommandContext &context, link::Handle handle, uint8_t busy,
                      uint32_t start) {
    link::AdapterLibrary &adapter = context.bench.adapter;
    const uint32_t address = context.mailbox.Address(profiles::Slot::Start);
    while (busy != 0) {
        busy = kBusyPreset;
        adapter.PrepareRead(handle);
        adapter.ReadMemory(handle, address, 1, &busy);
        if (context.bench.clock.Tick() - start > protocol::kStartTimeoutMs) {
            context.log.Append("Timeout");
            return false;
        }
    }
    return true;
}

} // namespace

link::Outcome Carrier(const link::CommandContext &context, const PaSelection &pa) {
    log::AddParameterTitle(context.log);
    const link::CheckedLink link = link::OpenAndCheck(context);
    if (!link.Up())
        return link.outcome;

    log::AddStepBlock(context.log, "@ Send Carrier Command ");
    uint8_t previousCode = 0;
    context.bench.adapter.ReadMemory(link.handle, context.mailbox.Address(profiles::Slot::Command),
                                     1, &previousCode);
    const link::Outcome written =
        link::WriteAndVerify(context, link.handle, profiles::Slot::Command, kCarrierCode);
    if (!written.Ok())
        return written;
    link::Outcome outcome = SwitchPaToTxIfDriven(context, pa);

    uint8_t busy = kBusyPreset;
    context.bench.adapter.ReadMemory(link.handle, context.mailbox.Address(profiles::Slot::Start), 1,
                                     &busy);
    const uint32_t start = context.bench.clock.Tick();
    // A carrier already running is restarted at once, busy or not.
    if (previousCode != kCarrierCode && !WaitForStartSlot(context, link.handle, busy, start))
        return outcome.Also(link::Outcome::Failed(link::Failure::Timeout));
    link::StartStep(context, link.handle, "@ Send Start Carrier Command");
    return outcome;
}

} // namespace kestran::rf
