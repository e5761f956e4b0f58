#include "sim/Firmware.h"

#include "profiles/MailboxMap.h"

namespace kestran::sim {

namespace {

using profiles::Slot;
using profiles::SlotOffset;

constexpr uint32_t kBlockSize = 0x16; // up to the end of the two-byte PA slot
constexpr uint32_t kRxCountWidth = 4;

enum Code : uint8_t {
    kCarrier = 1,
    kCarrierData = 2,
    kRxTest = 3,
    kFirstTx = 4,
    kLastTx = 6,
    kFirstSleep = 7,
    kLastSleep = 12,
};

} // namespace

std::optional<uint8_t> Firmware::Read(uint32_t address, uint32_t now) const {
    const uint32_t offset = address - base_;
    if (offset == SlotOffset(Slot::Start)) {
        if (startStuckBusy_)
            return 1;
        return Reached(now, takenAt_) ? 0 : startFlag_;
    }
    if (offset == SlotOffset(Slot::Rssi))
        return static_cast<uint8_t>(rssi_);
    const uint32_t countByte = offset - SlotOffset(Slot::RxCount);
    if (countByte < kRxCountWidth)
        return static_cast<uint8_t>(rxCount_ >> (8 * countByte));
    return std::nullopt;
}

bool Firmware::Write(uint32_t address, uint8_t value, uint32_t now) {
    if (address == protocol::kResetAddress) {
        if (value == protocol::kResetByte)
            Reset();
        return true;
    }
    const uint32_t offset = address - base_;
    if (offset == SlotOffset(Slot::Start)) {
        if (value != 0)
            Start(value, now);
        return true;
    }
    const uint32_t countByte = offset - SlotOffset(Slot::RxCount);
    if (countByte < kRxCountWidth) {
        const uint32_t shift = 8 * countByte;
        rxCount_ = (rxCount_ & ~(0xFFu << shift)) | (uint32_t{value} << shift);
        return true;
    }
    return false;
}

void Firmware::Start(uint8_t flag, uint32_t now) {
    startFlag_ = flag;
    takenAt_ = now + busyMilliseconds_;
    taken_ = Settings{
        .command = SlotByte(SlotOffset(Slot::Command)),
        .packetCount = SlotByte(SlotOffset(Slot::PacketCount)),
        .parameter = SlotByte(SlotOffset(Slot::Parameter)),
        .channel = SlotByte(SlotOffset(Slot::Channel)),
        .rfMode = SlotByte(SlotOffset(Slot::RfMode)),
        .hop = SlotByte(SlotOffset(Slot::Hop)),
        .paTx = SlotByte(SlotOffset(Slot::Pa)),
        .paRx = SlotByte(SlotOffset(Slot::Pa) + 1),
    };
    const uint8_t code = taken_.command;
    if (code == kCarrier) {
        activity_ = Activity::Carrier;
    } else if (code == kCarrierData) {
        activity_ = Activity::CarrierData;
    } else if (code == kRxTest) {
        activity_ = Activity::Receiving;
        rxCount_ = 0;
    } else if (code >= kFirstTx && code <= kLastTx) {
        activity_ = Activity::Transmitting;
        ++burstSerial_;
    } else if (code >= kFirstSleep && code <= kLastSleep) {
        activity_ = Activity::Sleeping;
        const uint8_t step = code - kFirstSleep;
        sleep_.kind = static_cast<SleepKind>(step / 2);
        sleep_.source = step % 2 == 0 ? WakeSource::Io : WakeSource::Timer;
        sleep_.wakeAt = takenAt_ + uint32_t{taken_.parameter} * 1000;
    } else {
        activity_ = Activity::Idle; // no command, or one this firmware does not know
    }
}

void Firmware::Update(uint32_t now) {
    if (activity_ == Activity::Sleeping && sleep_.source == WakeSource::Timer &&
        Reached(now, sleep_.wakeAt))
        Wake();
}

bool Firmware::Asleep(uint32_t now) const {
    if (activity_ != Activity::Sleeping || !Reached(now, takenAt_))
        return false;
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

void Firmware::Reset() {
    for (uint32_t offset = 0; offset < kBlockSize; ++offset)
        ram_.Set(base_ + offset, 0);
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
    const int32_t elapsed = static_cast<int32_t>(now - burst->from);
    if (elapsed <= 0)
        return 0;
    const uint64_t sent = uint64_t(elapsed) * 4 / 5;
    return burst->limited && sent > Burst::kLimitedPackets ? Burst::kLimitedPackets : sent;
}

} // namespace kestran::sim
