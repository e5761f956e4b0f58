/*
 * Fills the command and hop slots before StartStep, because the start flag runs whatever the block
 * holds at that moment. A failed slot write therefore returns before the start.
 */
#include "rf/CarrierData.h"

#include "link/CommandSteps.h"
#include "log/LogBlocks.h"
#include "rf/GpioRegisters.h"

namespace kestran::rf {

link::Outcome CarrierData(const link::CommandContext &context, bool hop, const PaSelection &pa) {
    log::AddParameterTitle(context.log);
    const link::CheckedLink link = link::OpenAndCheck(context);
    if (!link.Up())
        return link.outcome;
    const link::Outcome codeWritten = link::VerifiedWrite(
        context, link.handle, profiles::Slot::Command,
        protocol::CodeByte(protocol::Code::CarrierData), "@ Send CarrierData Command ");
    if (!codeWritten.Ok())
        return codeWritten;
    // Held back instead of returned: a failed PA switch does not stop the hop and start steps, and
    // its outcome is joined to theirs.
    link::Outcome outcome = SwitchPaToTxIfDriven(context, pa);
    const link::Outcome hopWritten = link::VerifiedWrite(
        context, link.handle, profiles::Slot::Hop, hop ? protocol::kHopping : protocol::kOneChannel,
        "@ Send Hopping Channel Setting ");
    if (!hopWritten.Ok())
        return outcome.Also(hopWritten);
    return outcome.Also(link::StartStep(context, link.handle, "@ Send Start CarrierData Command"));
}

} // namespace kestran::rf
