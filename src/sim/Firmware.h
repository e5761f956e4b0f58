#pragma once
// The DUT's test firmware: it serves the command block. Writing the start flag makes it take
// the settings and run the command in the command slot; the start slot reads the flag until
// the command is taken (the busy time), then 0. Nothing runs on its own:
// progress (packets sent, busy, wake-up) is worked out from the tick at each look.
//
// Sleep codes: the board sleeps from the moment the command is taken. A sleeping board does
// not answer on its bus. A timer wake-up comes after the parameter's seconds; an IO wake-up
// only when WakeByIo is called. Waking from deep sleep (7, 8) reboots the firmware (block
// cleared, RX count 0); suspend and deep sleep with retention (9 to 12) keep the block.

#include "sim/BoardDescription.h"
#include "sim/CommandRules.h"
#include "sim/MemoryMap.h"
#include "sim/Violation.h"

#include <array>
#include <cstdint>
#include <optional>

namespace kestran::sim {

enum class Activity { Idle, Carrier, CarrierData, Receiving, Transmitting, Sleeping };
enum class SleepKind { Deep, Suspend, DeepRetention };
enum class WakeSource { Io, Timer };

// A TX burst: packet k (from 0) is on air, complete, at `from` + PacketTime(k).
struct Burst {
    static constexpr uint32_t kLimitedPackets = 1000;
    uint32_t serial = 0; // counts the bursts this firmware has started
    uint32_t from = 0;
    bool limited = false;
    uint8_t payloadCode = 0;
    // Milliseconds from the burst's start until packet k is sent: 1.25 ms per packet.
    static uint32_t PacketTime(uint64_t k) { return static_cast<uint32_t>(((k + 1) * 5 + 3) / 4); }
};

struct SleepState {
    SleepKind kind = SleepKind::Deep;
    WakeSource source = WakeSource::Io;
    uint32_t wakeAt = 0; // timer wake-up only
};

class Firmware {
public:
    static constexpr uint32_t kDefaultBusyMilliseconds = 2;

    // A slot's byte as the bus reads it: the start slot reads the flag until the command is
    // taken, RSSI and RX count are the firmware's own, the other slots hold what was written.
    uint8_t Read(BlockSlot slot, uint32_t byte, uint32_t now) const;
    // A byte written into a slot the tool writes (CommandRules.h says what is accepted);
    // the start flag takes the block's settings and runs its command.
    std::optional<Violation> Write(BlockSlot slot, uint32_t byte, uint8_t value, uint32_t now,
                                   const std::optional<ChipResources> &resources);
    // Sets a slot's byte without the firmware taking notice (for setting up a test).
    void Poke(BlockSlot slot, uint32_t byte, uint8_t value);

    // Applies what has come due by `now` (a timer wake-up).
    void Update(uint32_t now);
    bool Asleep(uint32_t now) const;
    // The wake-up pin is toggled.
    void WakeByIo();
    // Back to power-on: nothing running, block cleared, RX count 0.
    void Reset();

    Activity CurrentActivity() const { return activity_; }
    const Settings &Taken() const { return taken_; }
    std::optional<Burst> Transmitting() const;
    std::optional<SleepState> Sleeping() const;
    // When the RX test started listening, while it runs.
    std::optional<uint32_t> ListeningSince() const;
    // Counts the RX tests this firmware has started, so a restarted test is told apart.
    uint32_t RxTestSerial() const { return rxTestSerial_; }
    uint64_t PacketsSent(uint32_t now) const;

    uint32_t RxCount() const { return rxCount_; }
    void SetRxCount(uint32_t count) { rxCount_ = count; }
    void CountReceived(uint64_t packets) { rxCount_ += static_cast<uint32_t>(packets); }

    void SetBusyMilliseconds(uint32_t milliseconds) { busyMilliseconds_ = milliseconds; }
    void SetStartStuckBusy(bool on) { startStuckBusy_ = on; }
    void SetRssi(int8_t dBm) { rssi_ = dBm; }
    // The RSSI of a signal the RX test hears, reported instead of SetRssi's while it does;
    // nothing when it hears none.
    void SetHeardRssi(std::optional<int8_t> dBm) { heardRssi_ = dBm; }

private:
    std::optional<Violation> Start(uint32_t now, const std::optional<ChipResources> &resources);
    uint8_t &At(BlockSlot slot, uint32_t byte) { return block_[LayoutOf(slot).offset + byte]; }
    uint8_t At(BlockSlot slot, uint32_t byte) const { return block_[LayoutOf(slot).offset + byte]; }
    Settings InBlock() const;
    void Wake();

    std::array<uint8_t, kBlockSize> block_{};
    WrittenSlots written_; // since the last start
    uint32_t busyMilliseconds_ = kDefaultBusyMilliseconds;
    bool startStuckBusy_ = false;
    int8_t rssi_ = 0;
    std::optional<int8_t> heardRssi_;

    uint8_t startFlag_ = 0;
    uint32_t takenAt_ = 0; // when the last start was taken (its busy time over)
    Settings taken_;
    Activity activity_ = Activity::Idle;
    uint32_t burstSerial_ = 0;
    uint32_t rxTestSerial_ = 0;
    SleepState sleep_;
    uint32_t rxCount_ = 0;
};

// True once `now` has reached `at` on the wrapping millisecond tick.
inline bool Reached(uint32_t now, uint32_t at) {
    return static_cast<int32_t>(now - at) >= 0;
}

} // namespace kestran::sim
