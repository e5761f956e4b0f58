/*
 * Drives pins by changing single bits in the registers that the chip profile names. SetGpioOutput
 * and SwitchPa describe their work as RegisterStep lists; RunRegisterSteps opens the link once and
 * hands each step to SetRegisterBit on that handle. Steps run in list order and stop at the first
 * failure. Nothing is rolled back, so registers written before a failure keep their new values.
 */
#include "rf/GpioRegisters.h"

#include "link/CommandSteps.h"
#include "log/LogBlocks.h"
#include "platform/IntegerText.h"
#include "platform/NumberFormat.h"

#include <initializer_list>
#include <string>

namespace kestran::rf {

using profiles::PIN_OUTPUT_S;
using profiles::REG_S;

namespace {

// One bit to change. `reg` is a member pointer, so a step can be built while `pin` is still null;
// it is followed only after the null check. `on` is the wanted state, and `polarity` is the bit
// level that means on.
struct RegisterStep {
    std::string_view title;
    const PIN_OUTPUT_S *pin;
    REG_S PIN_OUTPUT_S::*reg;
    bool on;
    bool polarity;
};

// Open and check, then every step on that handle; a missing pin or a bad register ends
// the routine before or at that step.
link::Outcome RunRegisterSteps(const link::CommandContext &context,
                               std::initializer_list<RegisterStep> steps) {
    const link::CheckedLink link = link::OpenAndCheck(context);
    if (!link.Up())
        return link.outcome;
    // All pins are checked before the first write, so a missing RX pin leaves the TX pin
    // unswitched too.
    for (const RegisterStep &step : steps) {
        if (step.pin == nullptr) {
            log::AddStepBlock(context.log, "@ No pin selected");
            return link::Outcome::Failed(link::Failure::NoPinSelected);
        }
    }
    for (const RegisterStep &step : steps) {
        const link::Outcome set = SetRegisterBit(context, link.handle, step.title,
                                                 step.pin->*step.reg, step.on, step.polarity);
        if (!set.Ok())
            return set;
    }
    return {};
}

// TX pin output `txOn`, RX pin output the opposite.
link::Outcome SwitchPa(const link::CommandContext &context, const PaSelection &pa, bool txOn,
                       std::string_view txTitle, std::string_view rxTitle) {
    const profiles::CHIP_S &p = context.profile;
    // Both pins share one polarity, so their bits end up opposite: with common_output false,
    // switching to TX clears the TX bit and sets the RX bit. The TX step runs first in both
    // directions.
    return RunRegisterSteps(
        context,
        {{txTitle, profiles::PinAt(p, pa.txIndex), &PIN_OUTPUT_S::output, txOn, p.common_output},
         {rxTitle, profiles::PinAt(p, pa.rxIndex), &PIN_OUTPUT_S::output, !txOn, p.common_output}});
}

} // namespace

link::Outcome SetRegisterBit(const link::CommandContext &context, link::Handle handle,
                             std::string_view title, const REG_S &r, bool on, bool polarity) {
    log::AddTitleBlock(context.log, title);
    // The profile gives the address as bare hex digits, so "8005a1" is converted as "0x8005a1".
    // Text that does not convert ends the step before any register is touched.
    const auto address = platform::TryStrToInt("0x" + r.reg);
    if (!address) {
        log::AddStepBlock(context.log, "@ Bad register address:" + r.reg);
        return link::Outcome::Failed(link::Failure::BadRegister);
    }
    const auto registerAddress = static_cast<uint32_t>(*address);
    link::AdapterLibrary &adapter = context.bench.adapter;
    uint8_t current = 0;
    // The whole byte is read first because the write below replaces all eight bits, and the other
    // seven must keep their values.
    adapter.ReadMemory(handle, registerAddress, 1, &current);
    // A byte made from a register that was not read must not be written back, nor shown.
    if (adapter.LastCallFailed())
        return link::SlotAccessFailed(context);
    // A bit number past 7 gives a mask outside the byte: the byte stays as read.
    const uint32_t mask = r.bit < 32 ? 1u << r.bit : 0u;
    // The bit is set when `on` and `polarity` agree: switching off an active-low signal sets it,
    // switching it on clears it.
    const bool setBit = on ? polarity : !polarity;
    // With 0x05 read and bit 4, the mask is 0x10: setting gives 0x15. Clearing bit 2 of 0x05 gives
    // 0x01.
    const auto next = static_cast<uint8_t>(setBit ? (current | mask) : (current & ~mask));
    // Logged ahead of the write, so the log shows the intended value even when the write then
    // fails.
    log::AddTitleBlock(context.log, std::string(29, ' ') + "Set reg_" + r.reg +
                                        "  value:  " + platform::HexText(next));
    adapter.WriteMemory(handle, registerAddress, 1, &next);
    if (adapter.LastCallFailed())
        return link::SlotAccessFailed(context);
    return {};
}

link::Outcome SetGpioOutput(const link::CommandContext &context, const PIN_OUTPUT_S *pin) {
    const profiles::CHIP_S &p = context.profile;
    // The input step passes false, so with common_ie true its bit is cleared. The output level
    // comes last, after the pin has been made an output.
    return RunRegisterSteps(context,
                            {{"                             Set  Gpio                  ", pin,
                              &PIN_OUTPUT_S::gpio, true, p.common_gpio},
                             {"                             Set  Output Enable                  ",
                              pin, &PIN_OUTPUT_S::oen, true, p.common_oen},
                             {"                             Set  Input Disable                  ",
                              pin, &PIN_OUTPUT_S::ie, false, p.common_ie},
                             {"                             Set  Output High                 ", pin,
                              &PIN_OUTPUT_S::output, true, p.common_output}});
}

link::Outcome SwitchPaToTx(const link::CommandContext &context, const PaSelection &pa) {
    return SwitchPa(context, pa, true,
                    "                             Set Tx  Output High                 ",
                    "                             Set Rx  Output Low                 ");
}

link::Outcome SwitchPaToRx(const link::CommandContext &context, const PaSelection &pa) {
    return SwitchPa(context, pa, false,
                    "                             Set Tx  Output Low                 ",
                    "                             Set Rx  Output High                 ");
}

// Callers need no test of their own: when the PA is not driven directly, no link is opened and the
// default outcome is returned.
link::Outcome SwitchPaToTxIfDriven(const link::CommandContext &context, const PaSelection &pa) {
    return DrivesPaDirectly(context.profile, pa) ? SwitchPaToTx(context, pa) : link::Outcome{};
}

link::Outcome SwitchPaToRxIfDriven(const link::CommandContext &context, const PaSelection &pa) {
    return DrivesPaDirectly(context.profile, pa) ? SwitchPaToRx(context, pa) : link::Outcome{};
}

} // namespace kestran::rf
