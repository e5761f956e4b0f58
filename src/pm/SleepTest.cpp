#include "pm/SleepTest.h"

#include "link/CommandSteps.h"
#include "log/LogBlocks.h"
#include "platform/IntegerText.h"
#include "platform/NumberFormat.h"

#include <string>

namespace kestran::pm {

uint8_t SleepCode(SleepButton button, WakeUp wakeUp) {
    return static_cast<uint8_t>(7 + 2 * static_cast<int>(button) + static_cast<int>(wakeUp));
}

void SendSleepCommand(const link::CommandContext &context, const SleepInputs &inputs) {
    log::AddParameterTitle(context.log);
    const link::Handle handle = link::OpenAndCheck(context);
    if (handle == 0)
        return;

    uint8_t parameter = 0;
    std::string parameterStep;
    if (inputs.wakeUp == WakeUp::Io) {
        // Only the low byte goes to the DUT, so no selection (-1) arrives as 0xFF.
        const auto index = static_cast<uint32_t>(inputs.wakeUpIoIndex);
        parameter = static_cast<uint8_t>(index);
        parameterStep = "@ Set Wake Up Io:" + platform::HexText(index);
    } else {
        parameter = static_cast<uint8_t>(platform::StrToInt(inputs.wakeUpTime));
        parameterStep = "@ Set Wakeup Time:" + std::string(inputs.wakeUpTime) + "(s)";
    }
    if (!link::VerifiedWrite(context, handle, profiles::Slot::Parameter, parameter, parameterStep))
        return;

    const std::string commandStep = "@ Send " + std::string(inputs.caption) + " Command ";
    if (!link::VerifiedWrite(context, handle, profiles::Slot::Command,
                             SleepCode(inputs.button, inputs.wakeUp), commandStep))
        return;

    link::StartStep(context, handle, link::kStartTestCommand);
}

} // namespace kestran::pm
