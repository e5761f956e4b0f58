/*
 * Sends one sleep command in a fixed order: link check, wake-up parameter, command code, start
 * flag. A step that fails ends the sequence with its outcome, so the start flag is sent only once
 * the parameter and the code have both been verified.
 */
#include "pm/SleepTest.h"

#include "link/CommandSteps.h"
#include "log/LogBlocks.h"
#include "platform/IntegerText.h"
#include "platform/NumberFormat.h"

#include <string>

namespace kestran::pm {

link::Outcome SendSleepCommand(const link::CommandContext &context, const SleepInputs &inputs) {
    log::AddParameterTitle(context.log);
    const link::CheckedLink link = link::OpenAndCheck(context);
    if (!link.Up())
        return link.outcome;

    uint8_t parameter = 0;
    std::string parameterStep;
    if (inputs.wakeUp == WakeUp::Io) {
        // Only the low byte goes to the DUT, so no selection (-1) arrives as 0xFF.
        const auto index = static_cast<uint32_t>(inputs.wakeUpIoIndex);
        parameter = static_cast<uint8_t>(index);
        // The step text gets the whole index, not the byte that is sent.
        parameterStep = "@ Set Wake Up Io:" + platform::HexText(index);
    } else {
        // The cast keeps the low byte, so 300 is sent as 44, while the step text shows the time as
        // it was typed.
        parameter = static_cast<uint8_t>(platform::StrToInt(inputs.wakeUpTime));
        parameterStep = "@ Set Wakeup Time:" + std::string(inputs.wakeUpTime) + "(s)";
    }
    const link::Outcome parameterWritten = link::VerifiedWrite(
        context, link.handle, profiles::Slot::Parameter, parameter, parameterStep);
    if (!parameterWritten.Ok())
        return parameterWritten;

    const std::string commandStep = "@ Send " + std::string(inputs.caption) + " Command ";
    const link::Outcome codeWritten =
        link::VerifiedWrite(context, link.handle, profiles::Slot::Command,
                            protocol::SleepCode(inputs.button, inputs.wakeUp), commandStep);
    if (!codeWritten.Ok())
        return codeWritten;

    return link::StartStep(context, link.handle, link::kStartTestCommand);
}

} // namespace kestran::pm
