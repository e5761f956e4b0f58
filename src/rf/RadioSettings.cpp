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
    log::AddParameterTitle(context.log);
    const link::Handle handle = link::OpenAndCheck(context);
    if (handle == 0)
        return;
    if (context.profile.bug_reset)
        link::LoggedResetDut(context, handle);
    WriteSettingAndStart(context, handle, profiles::Slot::Parameter,
                         static_cast<uint8_t>(itemIndex),
                         "@ Set Tx Power:" + std::string(shownText));
}

void SetRfMode(const link::CommandContext &context, int itemIndex, std::string_view shownText) {
    log::AddParameterTitle(context.log);
    const link::Handle handle = link::OpenAndCheck(context);
    if (handle == 0)
        return;
    WriteSettingAndStart(context, handle, profiles::Slot::RfMode, static_cast<uint8_t>(itemIndex),
                         "@ Set RF Mode:" + std::string(shownText));
}

} // namespace kestran::rf
