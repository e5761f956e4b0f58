/*
 * Changes one radio setting per call and starts the DUT with it. The three commands share a path:
 * parameter title, link check, verified write of a single byte to the setting's slot, then the
 * start step. A failure at any of these ends the command and is returned. Power and RF mode come
 * from lists and go through SendListChoice; the channel is typed text and has to be converted
 * first.
 */
#include "rf/RadioSettings.h"

#include "link/CommandSteps.h"
#include "log/LogBlocks.h"
#include "platform/IntegerText.h"

#include <string>

namespace kestran::rf {

namespace {

link::Outcome WriteSettingAndStart(const link::CommandContext &context, link::Handle handle,
                                   profiles::Slot slot, uint8_t value,
                                   const std::string &stepText) {
    const link::Outcome written = link::VerifiedWrite(context, handle, slot, value, stepText);
    // Starting after a failed write would run the DUT with a setting other than the one logged, so
    // the start is skipped.
    if (!written.Ok())
        return written;
    return link::StartStep(context, handle, link::kStartTestCommand);
}

// A list's item index (low 8 bits) to its slot, the step line showing the list's text.
link::Outcome SendListChoice(const link::CommandContext &context, profiles::Slot slot,
                             int itemIndex, std::string_view label, std::string_view shownText,
                             bool resetFirst) {
    log::AddParameterTitle(context.log);
    const link::CheckedLink link = link::OpenAndCheck(context);
    if (!link.Up())
        return link.outcome;
    // The reset has to precede the write, since the setting must be in the slot when the start
    // step comes; a failed reset leaves the slot unwritten.
    if (resetFirst)
        if (const link::Outcome reset = link::LoggedResetDut(context, link.handle); !reset.Ok())
            return reset;
    // The cast keeps the low 8 bits: index 3 is sent as 3, but -1, a list without a selection,
    // would go out as 255.
    return WriteSettingAndStart(context, link.handle, slot, static_cast<uint8_t>(itemIndex),
                                std::string(label) + std::string(shownText));
}

} // namespace

link::Outcome SetChannel(const link::CommandContext &context, std::string_view channelText) {
    log::AddParameterTitle(context.log);
    const link::CheckedLink link = link::OpenAndCheck(context);
    if (!link.Up())
        return link.outcome;
    // Converted after the link check and before the write, so text that is not an integer throws
    // with the slot untouched.
    const int32_t megahertz = platform::StrToInt(channelText);
    // "2440" is sent as 40. No range is checked here: 2656 gives 256, whose low 8 bits are 0, the
    // same byte as 2400.
    return WriteSettingAndStart(context, link.handle, profiles::Slot::Channel,
                                protocol::ChannelByte(megahertz),
                                "@ Set Channel:" + std::string(channelText));
}

link::Outcome SetPower(const link::CommandContext &context, int itemIndex,
                       std::string_view shownText) {
    // Profiles with bug_reset get a DUT reset before the power is written; SetRfMode passes false
    // and never asks for one.
    return SendListChoice(context, profiles::Slot::Parameter, itemIndex,
                          "@ Set Tx Power:", shownText, context.profile.bug_reset);
}

link::Outcome SetRfMode(const link::CommandContext &context, int itemIndex,
                        std::string_view shownText) {
    return SendListChoice(context, profiles::Slot::RfMode, itemIndex, "@ Set RF Mode:", shownText,
                          false);
}

} // namespace kestran::rf
