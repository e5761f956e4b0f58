#include "rf/CarrierData.h"

#include "link/CommandSteps.h"
#include "log/LogBlocks.h"
#include "rf/GpioRegisters.h"

namespace kestran::rf {

void CarrierData(const link::CommandContext &context, bool hop, const PaSelection &pa) {
    log::AddParameterTitle(context.log);
    const link::Handle handle = link::OpenAndCheck(context);
    if (handle == 0)
        return;
    if (!link::VerifiedWrite(context, handle, profiles::Slot::Command, 2,
                             "@ Send CarrierData Command "))
        return;
    if (DrivesPaDirectly(context.profile, pa))
        SwitchPaToTx(context, pa);
    if (!link::VerifiedWrite(context, handle, profiles::Slot::Hop, hop ? 1 : 0,
                             "@ Send Hopping Channel Setting "))
        return;
    link::StartStep(context, handle, "@ Send Start CarrierData Command");
}

} // namespace kestran::rf
