#include "rf/RadioSettings.h"

#include "link/CommandSteps.h"
#include "log/LogBlocks.h"
#include "platform/IntegerText.h"

#include <string>

namespace kestran::rf {

namespace {

constexpr uint32_t kChannelBaseMhz = 2400;

void WriteSettingAndStart(const link::CommandContext &context, link::Handle handle,
                          profiles::Slot slot, uint8_t value, const std::string &stepText) {
    if (link::VerifiedWrite(context, handle, slot, value, stepText))
        link::StartStep(context, handle, link::kStartTestCommand);
}

// A list's item index (low 8 bits) to its slot, the step line showing the list's text.
void SendListChoice(const link::CommandContext &context, profiles::Slot slot, int itemIndex,
                    std::string_view label, std::string_view shownText, bool resetFirst) {
    log::AddParameterTitle(context.log);
    const link::Handle handle = link::OpenAndCheck(context);
    if (handle == 0)
        return;
    if (resetFirst)
        link::LoggedResetDut(context, handle);
    WriteSettingAndStart(context, handle, slot, static_cast<uint8_t>(itemIndex),
                         std::string(label) + std::string(shownText));
}

} // namespace

void SetChannel(const link::CommandContext &context, std::string_view channelText) {
    log::AddParameterTitle(context.log);
    const link::Handle handle = link::OpenAndCheck(context);
    if (handle == 0)
        return;
    const auto megahertz = static_cast<uint32_t>(platform::StrToInt(channelText));
    WriteSettingAndStart(context, handle, profiles::Slot::Channel,
                         static_cast<uint8_t>(megahertz - kChannelBaseMhz),
                         "@ Set Channel:" + std::string(channelText));
}

void SetPower(const link::CommandContext &context, int itemIndex, std::string_view shownText) {
    SendListChoice(context, profiles::Slot::Parameter, itemIndex, "@ Set Tx Power:", shownText,
                   context.profile.bug_reset);
}

void SetRfMode(const link::CommandContext &context, int itemIndex, std::string_view shownText) {
    SendListChoice(context, profiles::Slot::RfMode, itemIndex, "@ Set RF Mode:", shownText, false);
}

} // namespace kestran::rf
