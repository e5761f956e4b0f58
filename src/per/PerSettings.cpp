#include "per/PerSettings.h"

#include "link/CommandSteps.h"
#include "log/LogBlocks.h"
#include "platform/IntegerText.h"

#include <cstdint>
#include <string>

namespace kestran::per {

namespace {

// A board that no PER start has opened cannot take a setting; saying so beats logging
// a setting that never reached it.
link::Outcome BoardsPresent(const link::CommandContext &context, const PerBoards &boards,
                            bool withRx) {
    if (boards.tx == 0) {
        log::AddStepBlock(context.log, kNoTxDevice);
        return link::Outcome::Failed(link::Failure::NoTxBoard);
    }
    if (withRx && boards.rx == 0) {
        log::AddStepBlock(context.log, kNoRxDevice);
        return link::Outcome::Failed(link::Failure::NoRxBoard);
    }
    return {};
}

// The value to both boards, then both start flags, TX first each time.
void WriteBoth(const link::CommandContext &context, const PerBoards &boards, profiles::Slot slot,
               uint8_t value) {
    WriteSlot(context, boards.tx, slot, value);
    WriteSlot(context, boards.rx, slot, value);
    WriteSlot(context, boards.tx, profiles::Slot::Start, protocol::kStartFlag);
    WriteSlot(context, boards.rx, profiles::Slot::Start, protocol::kStartFlag);
}

uint8_t LowByte(int index) {
    return static_cast<uint8_t>(static_cast<uint32_t>(index));
}

} // namespace

link::Outcome SetPerChannel(const link::CommandContext &context, const PerBoards &boards,
                            std::string_view channelText) {
    return SetPerChannel(context, boards, platform::StrToInt(channelText), channelText);
}

link::Outcome SetPerChannel(const link::CommandContext &context, const PerBoards &boards,
                            int32_t megahertz, std::string_view shownAs) {
    const link::Outcome present = BoardsPresent(context, boards, true);
    if (!present.Ok())
        return present;
    WriteBoth(context, boards, profiles::Slot::Channel, protocol::ChannelByte(megahertz));
    log::AddStepBlock(context.log, "@ Set Channel:" + std::string(shownAs));
    return {};
}

link::Outcome SetPerPower(const link::CommandContext &context, const PerBoards &boards,
                          int powerIndex, std::string_view powerName) {
    const link::Outcome present = BoardsPresent(context, boards, false);
    if (!present.Ok())
        return present;
    if (context.profile.bug_reset)
        link::ResetDut(context.bench.adapter, context.bench.clock, boards.tx);
    WriteSlot(context, boards.tx, profiles::Slot::Parameter, LowByte(powerIndex));
    WriteSlot(context, boards.tx, profiles::Slot::Start, protocol::kStartFlag);
    log::AddStepBlock(context.log, "@ Set Tx Power:" + std::string(powerName));
    return {};
}

link::Outcome SetPerRfMode(const link::CommandContext &context, const PerBoards &boards,
                           int modeIndex, std::string_view modeName) {
    const link::Outcome present = BoardsPresent(context, boards, true);
    if (!present.Ok())
        return present;
    WriteBoth(context, boards, profiles::Slot::RfMode, LowByte(modeIndex));
    log::AddStepBlock(context.log, "@ Set RF Mode:" + std::string(modeName));
    return {};
}

} // namespace kestran::per
