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

struct RegisterStep {
    std::string_view title;
    const PIN_OUTPUT_S *pin;
    REG_S PIN_OUTPUT_S::*reg;
    bool on;
    bool polarity;
};

// Open and check, then every step on that handle; a missing pin or a bad register ends
// the routine before or at that step.
void RunRegisterSteps(const link::CommandContext &context,
                      std::initializer_list<RegisterStep> steps) {
    const link::Handle handle = link::OpenAndCheck(context);
    if (handle == 0)
        return;
    for (const RegisterStep &step : steps) {
        if (step.pin == nullptr) {
            log::AddStepBlock(context.log, "@ No pin selected");
            return;
        }
    }
    for (const RegisterStep &step : steps) {
        if (!SetRegisterBit(context, handle, step.title, step.pin->*step.reg, step.on,
                            step.polarity))
            return;
    }
}

// TX pin output `txOn`, RX pin output the opposite.
void SwitchPa(const link::CommandContext &context, const PaSelection &pa, bool txOn,
              std::string_view txTitle, std::string_view rxTitle) {
    const profiles::CHIP_S &p = context.profile;
    RunRegisterSteps(
        context,
        {{txTitle, profiles::PinAt(p, pa.txIndex), &PIN_OUTPUT_S::output, txOn, p.common_output},
         {rxTitle, profiles::PinAt(p, pa.rxIndex), &PIN_OUTPUT_S::output, !txOn, p.common_output}});
}

} // namespace

bool SetRegisterBit(const link::CommandContext &context, link::Handle handle,
                    std::string_view title, const REG_S &r, bool on, bool polarity) {
    log::AddTitleBlock(context.log, title);
    const auto address = platform::TryStrToInt("0x" + r.reg);
    if (!address) {
        log::AddStepBlock(context.log, "@ Bad register address:" + r.reg);
        return false;
    }
    const auto registerAddress = static_cast<uint32_t>(*address);
    uint8_t current = 0;
    context.bench.adapter.ReadMemory(handle, registerAddress, 1, &current);
    // A bit number past 7 gives a mask outside the byte: the byte stays as read.
    const uint32_t mask = r.bit < 32 ? 1u << r.bit : 0u;
    const bool setBit = on ? polarity : !polarity;
    const auto next = static_cast<uint8_t>(setBit ? (current | mask) : (current & ~mask));
    log::AddTitleBlock(context.log, std::string(29, ' ') + "Set reg_" + r.reg +
                                        "  value:  " + platform::HexText(next));
    context.bench.adapter.WriteMemory(handle, registerAddress, 1, &next);
    return true;
}

void SetGpioOutput(const link::CommandContext &context, const PIN_OUTPUT_S *pin) {
    const profiles::CHIP_S &p = context.profile;
    RunRegisterSteps(context, {{"                             Set  Gpio                  ", pin,
                                &PIN_OUTPUT_S::gpio, true, p.common_gpio},
                               {"                             Set  Output Enable                  ",
                                pin, &PIN_OUTPUT_S::oen, true, p.common_oen},
                               {"                             Set  Input Disable                  ",
                                pin, &PIN_OUTPUT_S::ie, false, p.common_ie},
                               {"                             Set  Output High                 ",
                                pin, &PIN_OUTPUT_S::output, true, p.common_output}});
}

void SwitchPaToTx(const link::CommandContext &context, const PaSelection &pa) {
    SwitchPa(context, pa, true, "                             Set Tx  Output High                 ",
             "                             Set Rx  Output Low                 ");
}

void SwitchPaToRx(const link::CommandContext &context, const PaSelection &pa) {
    SwitchPa(context, pa, false, "                             Set Tx  Output Low                 ",
             "                             Set Rx  Output High                 ");
}

} // namespace kestran::rf
