/*
 * Writes channel, power and RF mode into the command slots of the open boards. Each command checks
 * the handles, writes its value, then the start flag, and logs the setting last. Channel and mode
 * go to both boards through WriteBoth, power to the TX board alone. The first failure ends the
 * command with its own outcome, so a setting's line is logged only after all its writes have
 * acted.
 */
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
    if (boards.tx == 0)
        return BoardFailure(context, link::Failure::NoTxBoard);
    if (withRx && boards.rx == 0)
        return BoardFailure(context, link::Failure::NoRxBoard);
    return {};
}

// The value to both boards, then both start flags, TX first each time, until a write does
// not act: a setting that did not reach a board is no setting.
link::Outcome WriteBoth(const link::CommandContext &context, const PerBoards &boards,
                        profiles::Slot slot, uint8_t value) {
    // The start flags wait until both boards hold the value. Channel 2402 goes out as 2 to TX, 2
    // to RX, start to TX, start to RX.
    for (const profiles::Slot written : {slot, profiles::Slot::Start}) {
        const uint8_t byte = written == slot ? value : protocol::kStartFlag;
        if (!WriteSlot(context, boards.tx, written, byte))
            return BoardFailure(context, link::Failure::TxBoardSilent);
        if (!WriteSlot(context, boards.rx, written, byte))
            return BoardFailure(context, link::Failure::RxBoardSilent);
    }
    return {};
}

// Keeps the low eight bits: 258 becomes 2, and -1, the default index of a ListItem, becomes 255.
uint8_t LowByte(int index) {
    return static_cast<uint8_t>(static_cast<uint32_t>(index));
}

} // namespace

link::Outcome SetPerChannel(const link::CommandContext &context, const PerBoards &boards,
                            std::string_view channelText) {
    // Converts before the handles are checked, so bad text throws even when no board is open.
    return SetPerChannel(context, boards, platform::StrToInt(channelText), channelText);
}

link::Outcome SetPerChannel(const link::CommandContext &context, const PerBoards &boards,
                            int32_t megahertz, std::string_view shownAs) {
    const link::Outcome present = BoardsPresent(context, boards, true);
    if (!present.Ok())
        return present;
    const link::Outcome written =
        WriteBoth(context, boards, profiles::Slot::Channel, protocol::ChannelByte(megahertz));
    // A failure has been reported inside WriteBoth already, so only success adds a line here.
    if (written.Ok())
        log::AddStepBlock(context.log, "@ Set Channel:" + std::string(shownAs));
    return written;
}

link::Outcome SetPerPower(const link::CommandContext &context, const PerBoards &boards,
                          int powerIndex, std::string_view powerName) {
    // The RX board takes no part in this command, so its absence does not stop it.
    const link::Outcome present = BoardsPresent(context, boards, false);
    if (!present.Ok())
        return present;
    // The reset has to come first, since it would clear a power written before it. The && chain
    // stops at the first step that fails, and a failed reset counts as a silent TX board.
    const bool sent =
        (!context.profile.bug_reset ||
         link::ResetDut(context.bench.adapter, context.bench.clock, boards.tx)) &&
        WriteSlot(context, boards.tx, profiles::Slot::Parameter, LowByte(powerIndex)) &&
        WriteSlot(context, boards.tx, profiles::Slot::Start, protocol::kStartFlag);
    if (!sent)
        return BoardFailure(context, link::Failure::TxBoardSilent);
    log::AddStepBlock(context.log, "@ Set Tx Power:" + std::string(powerName));
    return {};
}

link::Outcome SetPerRfMode(const link::CommandContext &context, const PerBoards &boards,
                           int modeIndex, std::string_view modeName) {
    const link::Outcome present = BoardsPresent(context, boards, true);
    if (!present.Ok())
        return present;
    const link::Outcome written =
        WriteBoth(context, boards, profiles::Slot::RfMode, LowByte(modeIndex));
    if (written.Ok())
        log::AddStepBlock(context.log, "@ Set RF Mode:" + std::string(modeName));
    return written;
}

} // namespace kestran::per
