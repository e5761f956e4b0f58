/*
 * Measures the packet error rate between a TX and an RX board, over and over, as a small state
 * machine stepped by the window's two timers. Start opens and probes both boards and turns Timer1
 * on. CycleStart arms the boards and turns Timer2 on; MeterTick then reads the RX count until two
 * readings in a row agree, logs the error rate and hands back to Timer1. A cycle that fails to
 * start is only remembered, and the next meter tick logs it. The setting commands use the same
 * handles and record what reached the boards.
 */
#include "per/PerRun.h"

#include "log/LogBlocks.h"
#include "per/PerSettings.h"
#include "platform/IntegerText.h"
#include "platform/NumberFormat.h"

#include <string>
#include <string_view>

namespace kestran::per {

namespace {

constexpr uint8_t kPrbs9Burst = protocol::CodeByte(protocol::Code::TxPrbs9);
constexpr uint8_t kRxTest = protocol::CodeByte(protocol::Code::RxTest);
constexpr std::string_view kReceivedLabel = "@ the number of received packets:";

// What a PER start logs for one of the boards, and how it fails there.
struct BoardSteps {
    // OpenBoard uses this index and the three fields after it, ProbeBoard the last three.
    uint32_t usbIndex;
    std::string_view missing;
    std::string_view found;
    link::Failure notFound;
    std::string_view silent;
    std::string_view answers;
    link::Failure notAnswering;
};

const BoardSteps kTxSteps = {link::kPerTxIndex,           kNoTxDevice,     "@ Tx USB Device OK  ",
                             link::Failure::NoTxBoard,    kTxNotAnswering, "@ Tx Connect OK  ",
                             link::Failure::TxBoardSilent};
const BoardSteps kRxSteps = {link::kPerRxIndex,           kNoRxDevice,     "@ Rx USB Device OK  ",
                             link::Failure::NoRxBoard,    kRxNotAnswering, "@ Rx Connect OK  ",
                             link::Failure::RxBoardSilent};

// Opens the board into `handle`; logs the board's found/missing block.
link::Outcome OpenBoard(const link::CommandContext &context, const BoardSteps &board,
                        link::Handle &handle) {
    // The result is stored even when the open fails, so a 0 replaces the handle of an earlier
    // start, and the other methods take 0 as a board that is not there.
    handle = context.bench.adapter.OpenUsbTarget(board.usbIndex);
    log::AddStepBlock(context.log, handle == 0 ? board.missing : board.found);
    return handle == 0 ? link::Outcome::Failed(board.notFound) : link::Outcome{};
}

link::Outcome ProbeBoard(const link::CommandContext &context, const BoardSteps &board,
                         link::Handle handle) {
    auto &adapter = context.bench.adapter;
    // Starts as the complement of the expected byte, so that a read which leaves the buffer
    // untouched cannot pass for an answer.
    uint8_t answer = static_cast<uint8_t>(~protocol::kProbeAnswer);
    adapter.PrepareRead(handle);
    adapter.ReadMemory(handle, protocol::kProbeAddress, 1, &answer);
    const bool answers = answer == protocol::kProbeAnswer;
    log::AddStepBlock(context.log, answers ? board.answers : board.silent);
    return answers ? link::Outcome{} : link::Outcome::Failed(board.notAnswering);
}

// The RX board's count; none when the read did not act.
std::optional<int32_t> ReadRxCount(const link::CommandContext &context, link::Handle rx) {
    protocol::CountBytes bytes{};
    context.bench.adapter.ReadMemory(rx, context.mailbox.Address(profiles::Slot::RxCount),
                                     bytes.size(), bytes.data());
    // Asked straight after the read, because it speaks of the latest adapter call. Without it, a
    // failed read would turn the zeroed bytes into a count.
    if (context.bench.adapter.LastCallFailed())
        return std::nullopt;
    return protocol::DecodeCount(bytes);
}

// The RX board into its receive test, then the TX board's burst, until a write does not
// act: why that board did not take it, None when the cycle started.
link::Failure StartCycle(const link::CommandContext &context, const PerBoards &boards) {
    // With both boards missing this names the RX board, but MeterTick checks the handles itself,
    // TX first, before it looks at this result.
    if (boards.rx == 0 || boards.tx == 0)
        return boards.rx == 0 ? link::Failure::NoRxBoard : link::Failure::NoTxBoard;
    const auto rx = [&](profiles::Slot slot, uint8_t value) {
        return WriteSlot(context, boards.rx, slot, value);
    };
    const auto tx = [&](profiles::Slot slot, uint8_t value) {
        return WriteSlot(context, boards.tx, slot, value);
    };
    // The RX board must be listening before the TX board's burst begins.
    if (!rx(profiles::Slot::Command, kPrbs9Burst))
        return link::Failure::RxBoardSilent;
    // The next command goes into the same slot as the one just written, so the pause gives the
    // board time before it is overwritten.
    context.bench.clock.Sleep(protocol::kRxSettleMs);
    if (!rx(profiles::Slot::Command, kRxTest) || !rx(profiles::Slot::Start, protocol::kStartFlag))
        return link::Failure::RxBoardSilent;
    // The || chain keeps the order and stops at the first write that does not act: packet count
    // and command are in place before the start flag sets them going.
    if (!tx(profiles::Slot::PacketCount, protocol::kThousandPackets) ||
        !tx(profiles::Slot::Command, kPrbs9Burst) ||
        !tx(profiles::Slot::Start, protocol::kStartFlag))
        return link::Failure::TxBoardSilent;
    return link::Failure::None;
}

// The opens and probes of a PER start, in order, until one fails.
link::Outcome OpenAndProbe(const link::CommandContext &context, PerBoards &boards) {
    if (link::Outcome opened = OpenBoard(context, kTxSteps, boards.tx); !opened.Ok())
        return opened;
    // When this open fails, the TX handle stays in `boards`, so the power, which needs only the TX
    // board, can still be set.
    if (link::Outcome opened = OpenBoard(context, kRxSteps, boards.rx); !opened.Ok())
        return opened;
    // Set before the probes, which are the first memory reads of a start.
    context.bench.adapter.SetSwireMode(context.profile.swire_laddr != 0 ? 5 : 3);
    if (link::Outcome probed = ProbeBoard(context, kTxSteps, boards.tx); !probed.Ok())
        return probed;
    return ProbeBoard(context, kRxSteps, boards.rx);
}

} // namespace

// The subtraction runs in 64 bits because a count far below zero would overflow 32: 1000 -
// (-2147483648) does not fit. A count of 990 gives 10 / 1000 = 0.01.
double PacketErrorRate(int32_t receivedPackets) {
    return static_cast<double>(int64_t{kBurstPackets} - receivedPackets) / kBurstPackets;
}

StartResult PerRun::Start(const link::CommandContext &context) {
    const link::Outcome outcome = OpenAndProbe(context, boards_);
    if (outcome.Ok()) {
        log::AddStepBlock(context.log, "@ Start PER Test ");
        timers_.timer1 = true;
        // An empty optional equals no count, so the first tick of a run cannot settle, even when
        // it reads 0.
        lastRxCount_.reset();
    }
    return {timers_, outcome};
}

TimerStates PerRun::CycleStart(const link::CommandContext &context) {
    // Off before the boards are armed, so that no further cycle is due while this one is measured.
    timers_.timer1 = false;
    cycleStartFailure_ = StartCycle(context, boards_);
    // Goes on after a failed start too, because the meter tick is what logs the failure and ends
    // the cycle.
    timers_.timer2 = true;
    return timers_;
}

TimerStates PerRun::MeterTick(const link::CommandContext &context,
                              platform::DecimalSeparator decimalSeparator) {
    // A count from a board that is not there, of packets never sent, or one not read, is no
    // result: the board's line ends the cycle instead of figures.
    if (boards_.tx == 0 || boards_.rx == 0) {
        BoardFailure(context,
                     boards_.tx == 0 ? link::Failure::NoTxBoard : link::Failure::NoRxBoard);
        return EndWithoutCount();
    }
    if (cycleStartFailure_ != link::Failure::None) {
        BoardFailure(context, cycleStartFailure_);
        return EndWithoutCount();
    }
    const std::optional<int32_t> read = ReadRxCount(context, boards_.rx);
    if (!read) {
        BoardFailure(context, link::Failure::RxBoardSilent);
        return EndWithoutCount();
    }
    const int32_t count = *read;
    const std::string countLine = std::string(kReceivedLabel) + platform::DecimalText(count);
    // Compares with the tick before. After a fresh start, readings of 400, 990 and 990 give
    // Counting, Counting and Settled, and the last one logs a PER of 0.01.
    lastTick_ = count == lastRxCount_ ? MeterReading::Settled : MeterReading::Counting;
    if (lastTick_ == MeterReading::Settled) {
        EndCycle();
        log::AddBanner(context.log);
        context.log.Append(countLine);
        context.log.Append("@ PER:" +
                           platform::GeneralFloatText(PacketErrorRate(count), decimalSeparator));
        log::AddBanner(context.log);
    } else {
        context.log.Append(countLine);
    }
    // Stored only after the comparison above; stored earlier, each reading would equal itself and
    // settle at once.
    lastRxCount_ = count;
    return timers_;
}

// Settled cycles and those without a count both end here, and the run goes on through Timer1 until
// Stop turns it off.
void PerRun::EndCycle() {
    timers_.timer2 = false;
    timers_.timer1 = true;
}

// Forgetting the last count keeps the first reading after a failure from settling against one
// taken before it.
TimerStates PerRun::EndWithoutCount() {
    lastTick_ = MeterReading::NoCount;
    lastRxCount_.reset();
    EndCycle();
    return timers_;
}

TimerStates PerRun::Stop() {
    timers_ = {};
    return timers_;
}

// The text goes along with its value so that the log shows what was typed: "$962" is logged like
// that, but sent and recorded as 2402.
link::Outcome PerRun::SetChannel(const link::CommandContext &context,
                                 std::string_view channelText) {
    return SetChannel(context, platform::StrToInt(channelText), channelText);
}

link::Outcome PerRun::SetChannel(const link::CommandContext &context, int32_t megahertz,
                                 std::string_view shownAs) {
    return Record(context, SetPerChannel(context, boards_, megahertz, shownAs),
                  {.channelMhz = megahertz});
}

link::Outcome PerRun::SetPower(const link::CommandContext &context, const ListItem &power) {
    return Record(context, SetPerPower(context, boards_, power.index, power.name),
                  {.power = power});
}

link::Outcome PerRun::SetRfMode(const link::CommandContext &context, const ListItem &mode) {
    return Record(context, SetPerRfMode(context, boards_, mode.index, mode.name), {.mode = mode});
}

// Each step records itself, so when a later one fails, those before it stay in boardsSetting_ and
// the caller gets the failed step's outcome.
link::Outcome PerRun::Apply(const link::CommandContext &context, const PerSetting &setting) {
    if (setting.power) {
        if (link::Outcome set = SetPower(context, *setting.power); !set.Ok())
            return set;
    }
    if (setting.channelMhz) {
        const int32_t megahertz = *setting.channelMhz;
        if (link::Outcome set = SetChannel(context, megahertz, platform::DecimalText(megahertz));
            !set.Ok())
            return set;
    }
    if (setting.mode)
        return SetRfMode(context, *setting.mode);
    return {};
}

link::Outcome PerRun::Record(const link::CommandContext &context, const link::Outcome &outcome,
                             const PerSetting &applied) {
    // Only a successful command changes the record. The outcome is passed through as it came, so
    // that the setters can return it directly.
    if (outcome.Ok())
        boardsSetting_ = AfterApplying(boardsSetting_, applied, context.profile.bug_reset);
    return outcome;
}

} // namespace kestran::per
