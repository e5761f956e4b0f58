#include "per/PerSettings.h"

#include "link/CommandSteps.h"
#include "log/LogBlocks.h"
#include "platform/IntegerText.h"

#include <cstdint>
#include <string>

namespace kestran::per {

namespace {

constexpr uint32_t kChannelBaseMHz = 2400;

// A board that no PER start has opened cannot take a setting; saying so beats logging
// a setting that never reached it.
bool BoardsPresent(const link::CommandContext &context, const PerBoards &boards, bool withRx) {
    if (boards.tx == 0) {
        log::AddStepBlock(context.log, kNoTxDevice);
        return false;
    }
    if (withRx && boards.rx == 0) {
        log::AddStepBlock(context.log, kNoRxDevice);
        return false;
    }
    return true;
}

// The value to both boards, then both start flags, TX first each time.
void WriteBoth(const link::CommandContext &context, const PerBoards &boards, profiles::Slot slot,
               uint8_t value) {
    WriteSlot(context, boards.tx, slot, value);
    WriteSlot(context, boards.rx, slot, value);
    WriteSlot(context, boards.tx, profiles::Slot::Start, 1);
    WriteSlot(context, boards.rx, profiles::Slot::Start, 1);
}

uint8_t LowByte(int index) {
    return static_cast<uint8_t>(static_cast<uint32_t>(index));
}

} // namespace

void SetPerChannel(const link::CommandContext &context, const PerBoards &boards,
                   std::string_view channelText) {
    const int32_t megahertz = platform::StrToInt(channelText);
    if (!BoardsPresent(context, boards, true))
        return;
    // Unsigned, so that any typed value wraps instead of overflowing.
    const auto channel = static_cast<uint8_t>(static_cast<uint32_t>(megahertz) - kChannelBaseMHz);
    WriteBoth(context, boards, profiles::Slot::Channel, channel);
    log::AddStepBlock(context.log, "@ Set Channel:" + std::string(channelText));
}

void SetPerPower(const link::CommandContext &context, const PerBoards &boards, int powerIndex,
                 std::string_view powerName) {
    if (!BoardsPresent(context, boards, false))
        return;
    if (context.profile.bug_reset)
        link::ResetDut(context.bench.adapter, context.bench.clock, boards.tx);
    WriteSlot(context, boards.tx, profiles::Slot::Parameter, LowByte(powerIndex));
    WriteSlot(context, boards.tx, profiles::Slot::Start, 1);
    log::AddStepBlock(context.log, "@ Set Tx Power:" + std::string(powerName));
}

void SetPerRfMode(const link::CommandContext &context, const PerBoards &boards, int modeIndex,
                  std::string_view modeName) {
    if (!BoardsPresent(context, boards, true))
        return;
    WriteBoth(context, boards, profiles::Slot::RfMode, LowByte(modeIndex));
    log::AddStepBlock(context.log, "@ Set RF Mode:" + std::string(modeName));
}

} // namespace kestran::per
