#include "rf/TxBurst.h"

#include "link/CommandSteps.h"
#include "log/LogBlocks.h"
#include "rf/GpioRegisters.h"

#include <array>
#include <string_view>

namespace kestran::rf {

namespace {

struct PayloadCommand {
    uint8_t code;
    std::string_view commandText;
    std::string_view startText;
};

// In TxPayload's order.
constexpr std::array<PayloadCommand, 3> kCommands = {{
    {4, "@ Send Tx(PRBS9) Command ", "@ Send Start Tx(PRBS9) Command"},
    {5, "@ Send Tx(0x55) Command ", "@ Send Start Tx(0x55) Command"},
    {6, "@ Send Tx(0x0f) Command ", "@ Send Start Tx(0x0f) Command"},
}};

} // namespace

void TxBurst(const link::CommandContext &context, TxPayload payload, int packetCountIndex,
             const PaSelection &pa) {
    const PayloadCommand &command = kCommands.at(static_cast<size_t>(payload));
    log::AddParameterTitle(context.log);
    const link::Handle handle = link::OpenAndCheck(context);
    if (handle == 0)
        return;
    if (!link::VerifiedWrite(context, handle, profiles::Slot::PacketCount,
                             static_cast<uint8_t>(packetCountIndex),
                             "@ Set the number of packet Command "))
        return;
    if (!link::VerifiedWrite(context, handle, profiles::Slot::Command, command.code,
                             command.commandText))
        return;
    if (DrivesPaDirectly(context.profile, pa))
        SwitchPaToTx(context, pa);
    link::StartStep(context, handle, command.startText);
}

} // namespace kestran::rf
