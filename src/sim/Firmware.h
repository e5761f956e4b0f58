#pragma once
// The DUT's test firmware: it serves the command block in RAM. Writing a non-zero start flag
// makes it take the settings and run the command in the command slot; the start slot reads
// the flag until the command is taken (the busy time), then 0. Nothing runs on its own:
// progress (packets sent, busy, wake-up) is worked out from the tick at each look.
//
// Sleep codes: the board sleeps from the moment the command is taken. A sleeping board does
// not answer on its bus. A timer wake-up comes after the parameter's seconds; an IO wake-up
// only when WakeByIo is called. Waking from deep sleep (7, 8) reboots the firmware (block
// cleared, RX count 0); suspend and deep sleep with retention (9 to 12) keep the block.

#include "sim/Ram.h"

#include <cstdint>
#include <optional>

namespace kestran::sim {

enum class Activity { Idle, Carrier, CarrierData, Receiving, Transmitting, Sleeping };
enum class SleepKind { Deep, Suspend, DeepRetention };
enum class WakeSource { Io, Timer };

// The block's settings as the firmware took them at the last start.
struct Settings {
    uint8_t command = 0;
    uint8_t packetCount = 0; // 0 = unlimited, anything else = 1000 packets
    uint8_t parameter = 0;   // TX power index, or the wake-up pin or seconds
    uint8_t channel = 0;
    uint8_t rfMode = 0;
    uint8_t hop = 0;
    uint8_t paTx = 0;
    uint8_t paRx = 0;
};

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
    static constexpr int8_t kDefaultRssi = -60;

    explicit Firmware(Ram &ram) : ram_(ram) {}

    // The block's base: 0x8000, 0x40000 or 0xC0000000 for the chip family.
    void SetBlockBase(uint32_t base) { base_ = base; }
    uint32_t BlockBase() const { return base_; }

    // The byte the firmware shows at a slot it keeps itself (start, RSSI, RX count), or
    // nothing for plain RAM.
    std::optional<uint8_t> Read(uint32_t address, uint32_t now) const;
    // Sees a byte written to RAM; returns true when the firmware took it instead of RAM
    // (start flag, reset register, RX count).
    bool Write(uint32_t address, uint8_t value, uint32_t now);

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
    uint64_t PacketsSent(uint32_t now) const;

    uint32_t RxCount() const { return rxCount_; }
    void SetRxCount(uint32_t count) { rxCount_ = count; }
    void CountReceived(uint64_t packets) { rxCount_ += static_cast<uint32_t>(packets); }

    void SetBusyMilliseconds(uint32_t milliseconds) { busyMilliseconds_ = milliseconds; }
    void SetStartStuckBusy(bool on) { startStuckBusy_ = on; }
    void SetRssi(int8_t dBm) { rssi_ = dBm; }

private:
    void Start(uint8_t flag, uint32_t now);
    uint8_t SlotByte(uint32_t offset) const { return ram_.Get(base_ + offset); }
    void Wake();

    Ram &ram_;
    uint32_t base_ = 0x8000;
    uint32_t busyMilliseconds_ = kDefaultBusyMilliseconds;
    bool startStuckBusy_ = false;
    int8_t rssi_ = kDefaultRssi;

    uint8_t startFlag_ = 0;
    uint32_t takenAt_ = 0; // when the last start was taken (its busy time over)
    Settings taken_;
    Activity activity_ = Activity::Idle;
    uint32_t burstSerial_ = 0;
    SleepState sleep_;
    uint32_t rxCount_ = 0;
};

// True once `now` has reached `at` on the wrapping millisecond tick.
inline bool Reached(uint32_t now, uint32_t at) {
    return static_cast<int32_t>(now - at) >= 0;
}

} // namespace kestran::sim
