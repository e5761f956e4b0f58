#include "per/PerRun.h"

#include "log/LogBlocks.h"
#include "platform/NumberFormat.h"

#include <array>
#include <string>
#include <string_view>

namespace kestran::per {

namespace {

constexpr uint8_t kPrbs9Burst = 4;
constexpr uint8_t kRxTest = 3;
constexpr uint8_t kThousandPackets = 1;
constexpr uint8_t kStartFlag = 1;
constexpr uint32_t kRxSettleMs = 300;
constexpr std::string_view kReceivedLabel = "@ the number of received packets:";

// Opens the board at `index` into `handle`; logs the board's found/missing block.
bool OpenBoard(const link::CommandContext &context, uint32_t index, link::Handle &handle,
               std::string_view missing, std::string_view found) {
    handle = context.bench.adapter.OpenUsbTarget(index);
    log::AddStepBlock(context.log, handle == 0 ? missing : found);
    return handle != 0;
}

bool ProbeBoard(const link::CommandContext &context, link::Handle handle, std::string_view failed,
                std::string_view ok) {
    auto &adapter = context.bench.adapter;
    uint8_t answer = static_cast<uint8_t>(~protocol::kProbeAnswer);
    adapter.PrepareRead(handle);
    adapter.ReadMemory(handle, protocol::kProbeAddress, 1, &answer);
    const bool answers = answer == protocol::kProbeAnswer;
    log::AddStepBlock(context.log, answers ? ok : failed);
    return answers;
}

int32_t ReadRxCount(const link::CommandContext &context, link::Handle rx) {
    std::array<uint8_t, 4> bytes{};
    if (rx != 0)
        context.bench.adapter.ReadMemory(rx, context.mailbox.Address(profiles::Slot::RxCount),
                                         bytes.size(), bytes.data());
    const uint32_t value = bytes[0] | (uint32_t{bytes[1]} << 8) | (uint32_t{bytes[2]} << 16) |
                           (uint32_t{bytes[3]} << 24);
    return static_cast<int32_t>(value);
}

} // namespace

double PacketErrorRate(int32_t receivedPackets) {
    return static_cast<double>(int64_t{kBurstPackets} - receivedPackets) / kBurstPackets;
}

TimerStates PerRun::Start(const link::CommandContext &context) {
    if (!OpenBoard(context, link::kPerTxIndex, boards_.tx, kNoTxDevice, "@ Tx USB Device OK  "))
        return timers_;
    if (!OpenBoard(context, link::kPerRxIndex, boards_.rx, kNoRxDevice, "@ Rx USB Device OK  "))
        return timers_;
    context.bench.adapter.SetSwireMode(context.profile.swire_laddr != 0 ? 5 : 3);
    if (!ProbeBoard(context, boards_.tx, "@ Please check the connect between EVK and DUT (TX)",
                    "@ Tx Connect OK  "))
        return timers_;
    if (!ProbeBoard(context, boards_.rx, "@ Please check the connect between EVK and DUT (RX)",
                    "@ Rx Connect OK  "))
        return timers_;
    log::AddStepBlock(context.log, "@ Start PER Test ");
    timers_.timer1 = true;
    return timers_;
}

TimerStates PerRun::CycleStart(const link::CommandContext &context) {
    timers_.timer1 = false;
    // The RX board must be listening before the TX board's burst begins.
    WriteSlot(context, boards_.rx, profiles::Slot::Command, kPrbs9Burst);
    context.bench.clock.Sleep(kRxSettleMs);
    WriteSlot(context, boards_.rx, profiles::Slot::Command, kRxTest);
    WriteSlot(context, boards_.rx, profiles::Slot::Start, kStartFlag);
    WriteSlot(context, boards_.tx, profiles::Slot::PacketCount, kThousandPackets);
    WriteSlot(context, boards_.tx, profiles::Slot::Command, kPrbs9Burst);
    WriteSlot(context, boards_.tx, profiles::Slot::Start, kStartFlag);
    timers_.timer2 = true;
    return timers_;
}

TimerStates PerRun::MeterTick(const link::CommandContext &context, char decimalSeparator) {
    const int32_t count = ReadRxCount(context, boards_.rx);
    const std::string countLine = std::string(kReceivedLabel) + platform::DecimalText(count);
    lastTickSettled_ = count == lastRxCount_;
    if (lastTickSettled_) {
        timers_.timer2 = false;
        timers_.timer1 = true;
        log::AddBanner(context.log);
        context.log.Append(countLine);
        context.log.Append("@ PER:" +
                           platform::GeneralFloatText(PacketErrorRate(count), decimalSeparator));
        log::AddBanner(context.log);
    } else {
        context.log.Append(countLine);
    }
    lastRxCount_ = count;
    return timers_;
}

TimerStates PerRun::Stop() {
    timers_ = {};
    return timers_;
}

} // namespace kestran::per
