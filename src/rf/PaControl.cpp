#include "rf/PaControl.h"

#include "link/CommandSteps.h"
#include "link/LinkCheck.h"
#include "log/LogBlocks.h"
#include "profiles/Utility.h"
#include "rf/GpioRegisters.h"

#include <array>

namespace kestran::rf {

namespace {

using PinPair = std::array<uint8_t, 2>;

// The pair to the PA slot, read back; on a match the start flag follows.
void WritePaSlot(const link::CommandContext &context, link::Handle handle, const PinPair &pair) {
    const uint32_t address = context.mailbox.Address(profiles::Slot::Pa);
    context.bench.adapter.WriteMemory(handle, address, 2, pair.data());
    PinPair echo = {static_cast<uint8_t>(~pair[0]), static_cast<uint8_t>(~pair[1])};
    context.bench.adapter.ReadMemory(handle, address, 2, echo.data());
    if (echo != pair) {
        context.log.Append(link::kNoSwireSlave);
        return;
    }
    context.log.Append(link::kSwireOk);
    link::StartStep(context, handle, link::kStartTestCommand);
}

void SendPinCodes(const link::CommandContext &context, const PaSelection &pa) {
    log::AddParameterTitle(context.log);
    const link::Handle handle = link::OpenAndCheck(context);
    if (handle == 0)
        return;
    log::AddBanner(context.log);
    context.log.Append("@ Set PA TX:" + pa.txText);
    context.log.Append("@ Set PA RX:" + pa.rxText);
    log::AddBanner(context.log);
    WritePaSlot(context, handle,
                {profiles::ParsePinName(pa.txText), profiles::ParsePinName(pa.rxText)});
}

void SetUpPaPins(const link::CommandContext &context, const PaSelection &pa) {
    log::AddTitleBlock(context.log,
                       "                             Set TX PA Gpio                  ");
    SetGpioOutput(context, profiles::PinAt(context.profile, pa.txIndex));
    log::AddTitleBlock(context.log,
                       "                             Set RX PA Gpio                  ");
    SetGpioOutput(context, profiles::PinAt(context.profile, pa.rxIndex));
    SwitchPaToTx(context, pa);
}

} // namespace

void SetGpio(const link::CommandContext &context, const PaSelection &pa) {
    if (context.profile.pa_enable)
        SendPinCodes(context, pa);
    else
        SetUpPaPins(context, pa);
}

void DisablePa(const link::CommandContext &context) {
    if (!context.profile.pa_enable)
        return;
    log::AddParameterTitle(context.log);
    const link::Handle handle = link::OpenAndCheck(context);
    if (handle == 0)
        return;
    log::AddStepBlock(context.log, "@ Disable PA");
    WritePaSlot(context, handle, {0, 0});
}

RxPinChoice RebuildRxPins(const std::vector<std::string> &txNames, int txIndex,
                          const std::string &rxText) {
    RxPinChoice choice;
    for (size_t i = 0; i < txNames.size(); ++i) {
        if (static_cast<int>(i) == txIndex)
            continue;
        choice.names.push_back(txNames[i]);
        if (txNames[i] == rxText)
            choice.selected = static_cast<int>(choice.names.size()) - 1;
    }
    return choice;
}

} // namespace kestran::rf
