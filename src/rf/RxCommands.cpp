#include "rf/RxCommands.h"

#include "link/CommandSteps.h"
#include "link/LinkCheck.h"
#include "log/LogBlocks.h"
#include "platform/NumberFormat.h"
#include "rf/GpioRegisters.h"

#include <array>
#include <span>
#include <string>

namespace kestran::rf {

namespace {

// The slot's address text, four blanks, the bytes in hex separated by single blanks.
std::string DumpLine(const link::CommandContext &context, profiles::Slot slot,
                     std::span<const uint8_t> bytes) {
    std::string line = context.mailbox.Text(slot) + "   ";
    for (const uint8_t byte : bytes)
        line += " " + platform::HexText(byte);
    return line;
}

} // namespace

void RxTest(const link::CommandContext &context, const PaSelection &pa) {
    const link::Handle opened = context.bench.adapter.OpenAdapter(link::kAdapterIndex);
    log::AddParameterTitle(context.log);
    const link::Handle handle = link::CheckLink(context, opened);
    if (handle == 0)
        return;
    if (context.profile.bug_reset)
        link::LoggedResetDut(context, handle);
    if (!link::VerifiedWrite(context, handle, profiles::Slot::Command, 3, "@ Send Rx Command "))
        return;
    if (DrivesPaDirectly(context.profile, pa))
        SwitchPaToRx(context, pa);
    link::StartStep(context, handle, "@ Send Start Rx Command");
}

void ReadRxCount(const link::CommandContext &context) {
    const link::Handle handle = link::OpenAndCheck(context);
    if (handle == 0)
        return;
    log::AddStepBlock(context.log, "@ Read the number of received packets");
    std::array<uint8_t, 4> bytes = {};
    context.bench.adapter.ReadMemory(handle, context.mailbox.Address(profiles::Slot::RxCount), 4,
                                     bytes.data());
    context.log.Append(link::kSwireOk);
    context.log.Append(DumpLine(context, profiles::Slot::RxCount, bytes));
    const uint32_t count = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | uint32_t{bytes[3]} << 24;
    context.log.Append("@ the number of received packets:" +
                       platform::DecimalText(static_cast<int32_t>(count)));
}

void ReadRssi(const link::CommandContext &context) {
    const link::Handle handle = link::OpenAndCheck(context);
    if (handle == 0)
        return;
    log::AddStepBlock(context.log, "@ Read the value of the RSSI");
    context.log.Append(link::kSwireOk);
    uint8_t rssi = 0;
    context.bench.adapter.ReadMemory(handle, context.mailbox.Address(profiles::Slot::Rssi), 1,
                                     &rssi);
    context.log.Append(DumpLine(context, profiles::Slot::Rssi, std::span(&rssi, 1)));
    context.log.Append(
        "@ the value of the RSSI:" + platform::DecimalText(static_cast<int8_t>(rssi)) + "dBm");
}

} // namespace kestran::rf
