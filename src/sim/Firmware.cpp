/*
 * Plays the test firmware as a state machine that moves only when called. Write stores setting
 * bytes and passes a valid start flag to Start, which copies the block into taken_, picks the
 * activity and sets takenAt_, the tick from which bursts, listening and sleep are timed. The
 * queries compare the caller's tick with these times, but a timer sleep ends in activity_ only
 * when Update is called.
 */
#include "sim/Firmware.h"

#include "protocol/CommandBlock.h"

namespace kestran::sim {

namespace {

using protocol::Code;
using protocol::CodeByte;

constexpr uint32_t kRxCountWidth = 4;

} // namespace

uint8_t Firmware::Read(BlockSlot slot, uint32_t byte, uint32_t now) const {
    switch (slot) {
    case BlockSlot::Start:
        if (startStuckBusy_)
            return protocol::kStartFlag;
        // With the default busy time of 2 ms, a start at tick 100 reads as the flag at 101 and as
        // 0 from 102.
        return Reached(now, takenAt_) ? 0 : startFlag_;
    case BlockSlot::Rssi:
        // The cast keeps the bit pattern, so -40 dBm reads as 0xD8.
        return static_cast<uint8_t>(activity_ == Activity::Receiving ? heardRssi_.value_or(rssi_)
                                                                     : rssi_);
    case BlockSlot::RxCount:
        // The count is served low byte first: 0x0201 gives 0x01 at byte 0 and 0x02 at byte 1. The
        // bound also keeps the shift below 32 bits.
        return byte < kRxCountWidth ? static_cast<uint8_t>(rxCount_ >> (8 * byte)) : 0;
    default:
        return At(slot, byte);
    }
}

std::optional<Violation> Firmware::Write(BlockSlot slot, uint32_t byte, uint8_t value, uint32_t now,
                                         const std::optional<ChipResources> &resources) {
    std::optional<Violation> violation = CheckSlotValue(slot, value, resources);
    if (slot != BlockSlot::Start) {
        // The byte is stored even when it breaks a rule; the violation is only reported.
        At(slot, byte) = value;
        written_.Add(slot);
        return violation;
    }
    if (violation)
        return violation; // not the start flag: nothing starts
    startFlag_ = value;
    return Start(now, resources);
}

void Firmware::Poke(BlockSlot slot, uint32_t byte, uint8_t value) {
    At(slot, byte) = value;
}

Settings Firmware::InBlock() const {
    return Settings{
        .command = At(BlockSlot::Command, 0),
        .packetCount = At(BlockSlot::PacketCount, 0),
        .parameter = At(BlockSlot::Parameter, 0),
        .channel = At(BlockSlot::Channel, 0),
        .rfMode = At(BlockSlot::RfMode, 0),
        .hop = At(BlockSlot::Hop, 0),
        .paTx = At(BlockSlot::Pa, 0),
        .paRx = At(BlockSlot::Pa, 1),
    };
}

std::optional<Violation> Firmware::Start(uint32_t now,
                                         const std::optional<ChipResources> &resources) {
    takenAt_ = now + busyMilliseconds_;
    taken_ = InBlock();
    // The check needs the written slots, so they are cleared only after it. A violation does not
    // stop the command below from running.
    std::optional<Violation> violation = CheckStart(taken_, written_, resources);
    written_.Clear();
    const uint8_t code = taken_.command;
    if (code == CodeByte(Code::Carrier)) {
        activity_ = Activity::Carrier;
    } else if (code == CodeByte(Code::CarrierData)) {
        activity_ = Activity::CarrierData;
    } else if (code == CodeByte(Code::RxTest)) {
        activity_ = Activity::Receiving;
        rxCount_ = 0;
        ++rxTestSerial_;
    } else if (code >= CodeByte(Code::TxPrbs9) && code <= CodeByte(Code::Tx0f)) {
        activity_ = Activity::Transmitting;
        ++burstSerial_;
    } else if (code >= CodeByte(Code::FirstSleep) && code <= CodeByte(Code::LastSleep)) {
        activity_ = Activity::Sleeping;
        // The distance from the first sleep code gives both halves: code 10 is step 3, so kind 1
        // (Suspend) and, being odd, a timer wake-up. The order of SleepKind's values must match
        // the codes.
        const uint8_t step = code - CodeByte(Code::FirstSleep);
        sleep_.kind = static_cast<SleepKind>(step / 2);
        sleep_.source = step % 2 == 0 ? WakeSource::Io : WakeSource::Timer;
        // The parameter counts seconds from the end of the busy time. For an IO sleep it is a pin,
        // so wakeAt means nothing and is read only after the source is checked.
        sleep_.wakeAt = takenAt_ + uint32_t{taken_.parameter} * 1000;
    } else {
        activity_ = Activity::Idle; // settings only, or no command the firmware knows
    }
    return violation;
}

void Firmware::Update(uint32_t now) {
    if (activity_ == Activity::Sleeping && sleep_.source == WakeSource::Timer &&
        Reached(now, sleep_.wakeAt))
        Wake();
}

bool Firmware::Asleep(uint32_t now) const {
    // The board still answers during the busy time, although the activity is already Sleeping.
    if (activity_ != Activity::Sleeping || !Reached(now, takenAt_))
        return false;
    // A timer sleep that is due counts as over here even before Update has run.
    return sleep_.source == WakeSource::Io || !Reached(now, sleep_.wakeAt);
}

void Firmware::WakeByIo() {
    if (activity_ == Activity::Sleeping && sleep_.source == WakeSource::Io)
        Wake();
}

void Firmware::Wake() {
    if (sleep_.kind == SleepKind::Deep) {
        Reset();
        return;
    }
    activity_ = Activity::Idle;
}

// The serial counters carry on across a reset, so a later burst or RX test is not mistaken for an
// earlier one. The busy time, stuck flag and RSSI settings stay as well.
void Firmware::Reset() {
    block_.fill(0);
    written_.Clear();
    startFlag_ = 0;
    takenAt_ = 0;
    taken_ = Settings{};
    activity_ = Activity::Idle;
    rxCount_ = 0;
}

std::optional<Burst> Firmware::Transmitting() const {
    if (activity_ != Activity::Transmitting)
        return std::nullopt;
    return Burst{burstSerial_, takenAt_, taken_.packetCount != 0, taken_.command};
}

std::optional<SleepState> Firmware::Sleeping() const {
    if (activity_ != Activity::Sleeping)
        return std::nullopt;
    return sleep_;
}

std::optional<uint32_t> Firmware::ListeningSince() const {
    if (activity_ != Activity::Receiving)
        return std::nullopt;
    return takenAt_;
}

uint64_t Firmware::PacketsSent(uint32_t now) const {
    const auto burst = Transmitting();
    if (!burst)
        return 0;
    // The signed difference is negative while the start is still busy, which counts as nothing
    // sent.
    const int32_t elapsed = static_cast<int32_t>(now - burst->from);
    if (elapsed <= 0)
        return 0;
    // At 1.25 ms per packet, 5 ms gives 4 packets and 1 ms gives 0, in step with
    // Burst::PacketTime; the product is 64-bit so that it cannot overflow.
    const uint64_t sent = uint64_t(elapsed) * 4 / 5;
    return burst->limited && sent > Burst::kLimitedPackets ? Burst::kLimitedPackets : sent;
}

} // namespace kestran::sim
