/*
 * Puts the DUT into its receive test and reads back what it received. RxTest writes the command
 * code, switches the PA if the tool drives it, and then starts. The two read-outs are separate
 * commands that open the link again, read a slot, log the raw bytes and then the decoded value.
 * They send no start, so they leave the test as it is.
 */
#include "rf/RxCommands.h"

#include "link/CommandSteps.h"
#include "link/LinkCheck.h"
#include "log/LogBlocks.h"
#include "platform/NumberFormat.h"
#include "rf/GpioRegisters.h"

#include <span>
#include <string>

namespace kestran::rf {

namespace {

// The slot's address text, four blanks, the bytes in hex separated by single blanks.
std::string DumpLine(const link::CommandContext &context, profiles::Slot slot,
                     std::span<const uint8_t> bytes) {
    // Three blanks here and the one before the first byte make up the four.
    std::string line = context.mailbox.Text(slot) + "   ";
    for (const uint8_t byte : bytes)
        line += " " + platform::HexText(byte);
    return line;
}

} // namespace

link::Outcome RxTest(const link::CommandContext &context, const PaSelection &pa) {
    // The adapter is opened before the title is logged, so this routine calls CheckLink with the
    // handle instead of using OpenAndCheck.
    const link::Handle opened = context.bench.adapter.OpenAdapter(link::kAdapterIndex);
    log::AddParameterTitle(context.log);
    const link::CheckedLink link = link::CheckLink(context, opened);
    if (!link.Up())
        return link.outcome;
    // For profiles with bug_reset the reset comes before the command write, so the code is written
    // to a DUT that has already restarted.
    if (context.profile.bug_reset)
        if (const link::Outcome reset = link::LoggedResetDut(context, link.handle); !reset.Ok())
            return reset;
    const link::Outcome written =
        link::VerifiedWrite(context, link.handle, profiles::Slot::Command,
                            protocol::CodeByte(protocol::Code::RxTest), "@ Send Rx Command ");
    if (!written.Ok())
        return written;
    // Placed between the write and the start so that the pins are already set for receiving when
    // the test begins. Its failure does not hold back the start; Also keeps it in the returned
    // outcome.
    link::Outcome outcome = SwitchPaToRxIfDriven(context, pa);
    return outcome.Also(link::StartStep(context, link.handle, "@ Send Start Rx Command"));
}

Reading ReadRxCount(const link::CommandContext &context) {
    const link::CheckedLink link = link::OpenAndCheck(context);
    if (!link.Up())
        return {link.outcome};
    log::AddStepBlock(context.log, "@ Read the number of received packets");
    protocol::CountBytes bytes = {};
    if (!link::ReadSlot(context, link.handle, profiles::Slot::RxCount, bytes))
        return {link::SlotAccessFailed(context)};
    context.log.Append(link::kSwireOk);
    context.log.Append(DumpLine(context, profiles::Slot::RxCount, bytes));
    // The count is signed: four bytes of 0xFF decode to -1.
    const int32_t count = protocol::DecodeCount(bytes);
    context.log.Append("@ the number of received packets:" + platform::DecimalText(count));
    return {{}, count};
}

Reading ReadRssi(const link::CommandContext &context) {
    const link::CheckedLink link = link::OpenAndCheck(context);
    if (!link.Up())
        return {link.outcome};
    log::AddStepBlock(context.log, "@ Read the value of the RSSI");
    context.log.Append(link::kSwireOk);
    uint8_t rssi = 0;
    if (!link::ReadSlot(context, link.handle, profiles::Slot::Rssi, std::span(&rssi, 1)))
        return {link::SlotAccessFailed(context)};
    context.log.Append(DumpLine(context, profiles::Slot::Rssi, std::span(&rssi, 1)));
    // The byte is read as two's complement: 0xC4 is 196, and 196 - 256 gives -60, logged as
    // "-60dBm".
    const int8_t dbm = protocol::DecodeRssi(rssi);
    context.log.Append("@ the value of the RSSI:" + platform::DecimalText(dbm) + "dBm");
    return {{}, dbm};
}

} // namespace kestran::rf
