#include "link/CommandSteps.h"

#include "link/LinkCheck.h"
#include "log/LogBlocks.h"

namespace kestran::link {

Handle OpenAndCheck(const CommandContext& context) {
    return CheckLink(context, context.bench.adapter.OpenAdapter(kAdapterIndex));
}

Handle CheckLink(const CommandContext& context, Handle opened) {
    const LinkStatus status = LinkCheck(context.bench.adapter, context.bench.clock, opened,
                                        context.profile.swire_laddr);
    context.log.Append(StatusLine(status));
    return status == LinkStatus::Up ? opened : 0;
}

bool VerifiedWrite(const CommandContext& context, Handle handle, profiles::Slot slot,
                   uint8_t value, std::string_view stepText) {
    log::AddStepBlock(context.log, stepText);
    return WriteAndVerify(context, handle, slot, value);
}

bool WriteAndVerify(const CommandContext& context, Handle handle, profiles::Slot slot,
                    uint8_t value) {
    const uint32_t address = context.mailbox.Address(slot);
    context.bench.adapter.WriteMemory(handle, address, 1, &value);
    uint8_t echo = static_cast<uint8_t>(~value);
    context.bench.adapter.ReadMemory(handle, address, 1, &echo);
    if (echo != value) {
        context.log.Append(kNoSwireSlave);
        return false;
    }
    context.log.Append(kSwireOk);
    return true;
}

void StartStep(const CommandContext& context, Handle handle, std::string_view stepText) {
    log::AddStepBlock(context.log, stepText);
    const uint8_t start = 1;
    context.bench.adapter.WriteMemory(handle, context.mailbox.Address(profiles::Slot::Start), 1,
                                      &start);
    context.log.Append(kSwireOk);
}

void ResetDut(AdapterLibrary& adapter, platform::Clock& clock, Handle handle) {
    const uint8_t reset = protocol::kResetByte;
    adapter.WriteMemory(handle, protocol::kResetAddress, 1, &reset);
    clock.Sleep(1);
}

void LoggedResetDut(const CommandContext& context, Handle handle) {
    log::AddStepBlock(context.log, "@Reset DUT");
    ResetDut(context.bench.adapter, context.bench.clock, handle);
}

} // namespace kestran::link
