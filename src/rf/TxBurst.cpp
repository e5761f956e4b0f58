/*
 * Starts a burst of test packets with one of three payloads. The payload picks a row of kCommands,
 * which supplies the command code and both log texts. The packet count is written first, the code
 * second, and the start comes last, so the DUT finds both in place when it begins. A failed write
 * ends the command before the PA is switched.
 */
#include "rf/TxBurst.h"

#include "link/CommandSteps.h"
#include "log/LogBlocks.h"
#include "rf/GpioRegisters.h"

#include <array>
#include <string_view>

namespace kestran::rf {

namespace {

// The texts are views of string literals, so a row owns nothing.
struct PayloadCommand {
    protocol::Code code;
    std::string_view commandText;
    std::string_view startText;
};

// In TxPayload's order.
constexpr std::array<PayloadCommand, 3> kCommands = {{
    {protocol::Code::TxPrbs9, "@ Send Tx(PRBS9) Command ", "@ Send Start Tx(PRBS9) Command"},
    {protocol::Code::Tx55, "@ Send Tx(0x55) Command ", "@ Send Start Tx(0x55) Command"},
    {protocol::Code::Tx0f, "@ Send Tx(0x0f) Command ", "@ Send Start Tx(0x0f) Command"},
}};

} // namespace

link::Outcome TxBurst(const link::CommandContext &context, TxPayload payload, int packetCountIndex,
                      const PaSelection &pa) {
    // The enum value is the row number, so a new payload needs its row at the same position. at()
    // throws for a value without a row, before the adapter is opened.
    const PayloadCommand &command = kCommands.at(static_cast<size_t>(payload));
    log::AddParameterTitle(context.log);
    const link::CheckedLink link = link::OpenAndCheck(context);
    if (!link.Up())
        return link.outcome;
    const link::Outcome countWritten = link::VerifiedWrite(
        context, link.handle, profiles::Slot::PacketCount, static_cast<uint8_t>(packetCountIndex),
        "@ Set the number of packet Command ");
    if (!countWritten.Ok())
        return countWritten;
    const link::Outcome codeWritten =
        link::VerifiedWrite(context, link.handle, profiles::Slot::Command,
                            protocol::CodeByte(command.code), command.commandText);
    if (!codeWritten.Ok())
        return codeWritten;
    // A failed switch does not stop the burst; Also carries the failure into the result.
    link::Outcome outcome = SwitchPaToTxIfDriven(context, pa);
    return outcome.Also(link::StartStep(context, link.handle, command.startText));
}

} // namespace kestran::rf
