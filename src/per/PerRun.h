#pragma once
// The endless PER run between the TX and the RX board: start, cycle start, meter tick and
// stop, and the setting commands on its boards. Owns the board handles, the last RX count and
// what the boards were given for the whole program run, and tells the window which of its
// two timers runs next.

#include "link/Bench.h"
#include "link/Outcome.h"
#include "per/PerBoards.h"
#include "per/PerSetting.h"
#include "platform/NumberFormat.h"
#include "protocol/CommandBlock.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace kestran::per {

// Which of the window's timers are enabled: Timer1 (protocol::kCycleStartPeriodMs) starts a
// cycle, Timer2 (protocol::kMeterPeriodMs) is the meter.
struct TimerStates {
    bool timer1 = false;
    bool timer2 = false;
    bool operator==(const TimerStates &) const = default;
};

// A PER start: the timers as it leaves them, and NoTxBoard, NoRxBoard, TxBoardSilent or
// RxBoardSilent when the run does not start.
struct StartResult {
    TimerStates timers;
    link::Outcome outcome;
};

using protocol::kBurstPackets;

class PerRun {
public:
    // Button9Click: opens and probes both boards; on success Timer1 runs. A failed start
    // leaves the timers as they were; handles are kept as soon as they are opened.
    StartResult Start(const link::CommandContext &context);
    // Timer1Timer: RX board into its receive test, then the TX board's 1000-packet burst.
    TimerStates CycleStart(const link::CommandContext &context);
    // Timer2Timer: reads the RX count; when it has settled, prints it with the PER. With a
    // board that the last start could not open, one that did not take the cycle's start, or
    // a count that could not be read, the cycle ends without a count: the board's line
    // ("@ No Rx USB Device  ", "@ Please check the connect between EVK and DUT (RX)")
    // instead of figures, and the run goes on (the board may come back).
    // `decimalSeparator` is the operator's locale's.
    TimerStates MeterTick(const link::CommandContext &context,
                          platform::DecimalSeparator decimalSeparator);
    // Button10Click: both timers off; nothing is sent, nothing is forgotten.
    TimerStates Stop();

    // The "Setting:" group (PerSettings.h) on the boards the last start opened; what reaches
    // them is kept as their setting. SetChannel takes Edit4's text and throws
    // platform::ConversionError before anything is sent.
    link::Outcome SetChannel(const link::CommandContext &context, std::string_view channelText);
    link::Outcome SetPower(const link::CommandContext &context, const ListItem &power);
    link::Outcome SetRfMode(const link::CommandContext &context, const ListItem &mode);
    // What `setting` names, power first (a profile's reset before the power would clear the
    // others), until one fails.
    link::Outcome Apply(const link::CommandContext &context, const PerSetting &setting);
    // The boards' setting as far as the commands above gave it; it outlives a run, as the
    // boards keep it.
    const PerSetting &BoardsSetting() const { return boardsSetting_; }

    TimerStates Timers() const { return timers_; }
    const PerBoards &Boards() const { return boards_; }
    link::Handle TxTarget() const { return boards_.tx; }
    link::Handle RxTarget() const { return boards_.rx; }
    // The count of the last meter tick; 0 before any.
    int32_t LastRxCount() const { return lastRxCount_.value_or(0); }
    // Whether the last meter tick found the count settled and printed the PER.
    bool LastTickSettled() const { return lastTick_ == MeterReading::Settled; }
    // Whether the last meter tick ended its cycle without a count.
    bool LastTickWithoutCount() const { return lastTick_ == MeterReading::NoCount; }

private:
    enum class MeterReading { Counting, Settled, NoCount };

    // The meter is done: the next cycle starts after Timer1's period.
    void EndCycle();
    TimerStates EndWithoutCount();
    link::Outcome SetChannel(const link::CommandContext &context, int32_t megahertz,
                             std::string_view shownAs);
    // `applied` reached the boards when `outcome` says so.
    link::Outcome Record(const link::CommandContext &context, const link::Outcome &outcome,
                         const PerSetting &applied);

    PerBoards boards_;
    // Nothing at the start of a run, so that its first figure is measured, never a count
    // left from the run before.
    std::optional<int32_t> lastRxCount_;
    MeterReading lastTick_ = MeterReading::Counting;
    // Why a board did not take the last cycle's start, None when both did.
    link::Failure cycleStartFailure_ = link::Failure::None;
    TimerStates timers_;
    PerSetting boardsSetting_;
};

// (1000 - count) / 1000 in double precision; not clamped, so more than 1000 packets give
// a negative figure.
double PacketErrorRate(int32_t receivedPackets);

} // namespace kestran::per
