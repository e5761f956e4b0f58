/*
 * Sets up or switches off the power amplifier pins in one of two ways, chosen by the profile's
 * pa_enable. With it set, a pair of pin codes goes to the PA slot and a start follows, so the
 * DUT's firmware handles the pins. Without it, the GPIO register routines drive the two pins
 * directly and the slot is left alone. RebuildRxPins touches no hardware: it derives the RX list
 * from the TX choice.
 */
#include "rf/PaControl.h"

#include "link/CommandSteps.h"
#include "log/LogBlocks.h"
#include "profiles/Utility.h"
#include "rf/GpioRegisters.h"

namespace kestran::rf {

namespace {

// The pair to the PA slot, read back; on a match the start flag follows.
link::Outcome WritePaSlot(const link::CommandContext &context, link::Handle handle,
                          const protocol::PinCodes &pair) {
    const link::Outcome written = link::WriteAndVerify(context, handle, profiles::Slot::Pa, pair);
    // A pair that did not read back is not started, so the DUT is never told to act on codes it
    // may not hold.
    if (!written.Ok())
        return written;
    return link::StartStep(context, handle, link::kStartTestCommand);
}

link::Outcome SendPinCodes(const link::CommandContext &context, const PaSelection &pa) {
    log::AddParameterTitle(context.log);
    const link::CheckedLink link = link::OpenAndCheck(context);
    if (!link.Up())
        return link.outcome;
    log::AddBanner(context.log);
    context.log.Append("@ Set PA TX:" + pa.txText);
    context.log.Append("@ Set PA RX:" + pa.rxText);
    log::AddBanner(context.log);
    // TX code first, RX code second; both come from the shown texts, not from the item indexes
    // that direct mode uses.
    return WritePaSlot(context, link.handle,
                       {profiles::ParsePinName(pa.txText), profiles::ParsePinName(pa.rxText)});
}

// Each routine runs whatever the one before it reported; the first failure is the outcome.
link::Outcome SetUpPaPins(const link::CommandContext &context, const PaSelection &pa) {
    log::AddTitleBlock(context.log,
                       "                             Set TX PA Gpio                  ");
    link::Outcome outcome = SetGpioOutput(context, profiles::PinAt(context.profile, pa.txIndex));
    log::AddTitleBlock(context.log,
                       "                             Set RX PA Gpio                  ");
    outcome.Also(SetGpioOutput(context, profiles::PinAt(context.profile, pa.rxIndex)));
    // Must come last: the two set-ups leave both pins at their active level, and this switch turns
    // the RX output off again.
    outcome.Also(SwitchPaToTx(context, pa));
    return outcome;
}

} // namespace

link::Outcome SetGpio(const link::CommandContext &context, const PaSelection &pa) {
    // The tick in `pa` is not consulted here, unlike in DrivesPaDirectly.
    return context.profile.pa_enable ? SendPinCodes(context, pa) : SetUpPaPins(context, pa);
}

link::Outcome DisablePa(const link::CommandContext &context) {
    if (!context.profile.pa_enable)
        return {};
    log::AddParameterTitle(context.log);
    const link::CheckedLink link = link::OpenAndCheck(context);
    if (!link.Up())
        return link.outcome;
    log::AddStepBlock(context.log, "@ Disable PA");
    return WritePaSlot(context, link.handle, protocol::kPaControlOff);
}

RxPinChoice RebuildRxPins(const std::vector<std::string> &txNames, int txIndex,
                          const std::string &rxText) {
    // With names A, B, C, txIndex 1 and rxText "C", the list becomes A, C and selected is 1, the
    // position in the new list. A txIndex of -1 drops nothing. If a name occurs twice, the last
    // match is selected. The list can end up empty while selected stays 0, so check names before
    // indexing.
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
