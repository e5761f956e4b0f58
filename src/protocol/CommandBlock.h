#pragma once
// The DUT test firmware's command block, as the tool and the firmware agree on it. Read it
// like a datasheet: where the block's slots are, what each holds, the command codes, the
// fixed addresses outside the block, and the timing both sides keep.

#include <array>
#include <cstddef>
#include <cstdint>

namespace kestran::protocol {

// ---- Slots, at these offsets from the block's base (the base depends on the chip family)
enum class Slot {
    Rssi,        // 0x004, 1 byte, read: RSSI in dBm, signed
    PacketCount, // 0x005, 1 byte: 0 unlimited, 1 a burst of 1000 packets
    Start,       // 0x006, 1 byte: writing the start flag runs what the block holds
    Command,     // 0x007, 1 byte: command code (below)
    Parameter,   // 0x008, 1 byte: TX power index, or the wake-up pin index or seconds
    Channel,     // 0x009, 1 byte: MHz above kChannelBaseMhz, low 8 bits
    RfMode,      // 0x00a, 1 byte: index in the chip's RF mode list
    Hop,         // 0x00b, 1 byte: 1 hopping, 0 one channel
    RxCount,     // 0x00c, 4 bytes, read: packets received, little-endian
    Pa,          // 0x014, 2 bytes: PA TX pin code, PA RX pin code; 0, 0 turns PA control off
};
inline constexpr int kSlotCount = 10;
inline constexpr std::array<uint32_t, kSlotCount> kSlotOffsets = {
    0x004, 0x005, 0x006, 0x007, 0x008, 0x009, 0x00a, 0x00b, 0x00c, 0x014};

inline constexpr std::array<uint32_t, kSlotCount> kSlotSizes = {1, 1, 1, 1, 1, 1, 1, 1, 4, 2};

inline constexpr uint32_t SlotOffset(Slot slot) {
    return kSlotOffsets[static_cast<std::size_t>(slot)];
}
inline constexpr uint32_t SlotSize(Slot slot) {
    return kSlotSizes[static_cast<std::size_t>(slot)];
}

// The slots wider than one byte, as read or written whole.
using CountBytes = std::array<uint8_t, SlotSize(Slot::RxCount)>;
using PinCodes = std::array<uint8_t, SlotSize(Slot::Pa)>; // TX pin code, RX pin code
inline constexpr PinCodes kPaControlOff = {0, 0};

// ---- Command codes, written to the command slot
enum class Code : uint8_t {
    Carrier = 1,     // single-tone carrier
    CarrierData = 2, // modulated carrier, on one channel or hopping
    RxTest = 3,      // receive test: the count restarts from 0
    TxPrbs9 = 4,     // TX burst, PRBS9 payload
    Tx55 = 5,        // TX burst, 0x55 payload
    Tx0f = 6,        // TX burst, 0x0f payload
    // Sleep: 7 + 2 x state + wake-up (0 IO, 1 timer), states deep, suspend, deep retention.
    FirstSleep = 7,
    LastSleep = 12,
};

inline constexpr uint8_t CodeByte(Code code) {
    return static_cast<uint8_t>(code);
}

enum class SleepState { Deep = 0, Suspend = 1, DeepRetention = 2 };
enum class WakeUp { Io = 0, Timer = 1 };

inline constexpr uint8_t SleepCode(SleepState state, WakeUp wakeUp) {
    return static_cast<uint8_t>(CodeByte(Code::FirstSleep) + 2 * static_cast<int>(state) +
                                static_cast<int>(wakeUp));
}

// ---- Values of the one-byte slots
inline constexpr uint8_t kStartFlag = 1;
inline constexpr uint8_t kHopping = 1;    // hop slot: hop over the channels
inline constexpr uint8_t kOneChannel = 0; // hop slot: stay on the channel slot's channel
inline constexpr uint8_t kUnlimitedPackets = 0;
inline constexpr uint8_t kThousandPackets = 1;
inline constexpr int32_t kBurstPackets = 1000; // a limited burst, and the PER formula's constant
inline constexpr uint32_t kChannelBaseMhz = 2400;

// The channel byte of a frequency in MHz: the difference, low 8 bits (2399 gives 0xFF).
inline constexpr uint8_t ChannelByte(int32_t megahertz) {
    return static_cast<uint8_t>(static_cast<uint32_t>(megahertz) - kChannelBaseMhz);
}

// The RX-count slot's four bytes, little-endian, as a signed 32-bit count.
inline constexpr int32_t DecodeCount(const CountBytes &bytes) {
    return static_cast<int32_t>(uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 |
                                uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24);
}

// The RSSI slot's byte as dBm.
inline constexpr int8_t DecodeRssi(uint8_t byte) {
    return static_cast<int8_t>(byte);
}

// ---- Fixed addresses outside the block, the same in every family
inline constexpr uint32_t kResetAddress = 0x6F; // kResetByte here resets the DUT
inline constexpr uint8_t kResetByte = 0x20;
inline constexpr uint32_t kProbeAddress = 0x0; // a USB-attached board answers kProbeAnswer
inline constexpr uint8_t kProbeAnswer = 0x1F;
inline constexpr uint32_t kIdFlashAddress = 0x1F7000; // two-byte board ID, start of a sector
inline constexpr uint32_t kFlashSectorSize = 0x1000;
inline constexpr uint8_t kErasedFlashByte = 0xFF;

// ---- Board IDs in flash byte order: what marks a board as the PER TX or RX board
using BoardIdBytes = std::array<uint8_t, 2>;
inline constexpr BoardIdBytes kTxBoardId = {0x00, 0x00};
inline constexpr BoardIdBytes kRxBoardId = {0x01, 0x00};

// ---- Timing
inline constexpr uint32_t kResetSettleMs = 1;         // after the reset byte
inline constexpr uint32_t kStartTimeoutMs = 3000;     // the carrier's wait for a free start slot
inline constexpr uint32_t kEraseWaitMs = 1000;        // after a flash sector erase
inline constexpr uint32_t kCycleStartPeriodMs = 1000; // PER Timer1: next cycle start
inline constexpr uint32_t kMeterPeriodMs = 500;       // PER Timer2: next meter tick
inline constexpr uint32_t kRxSettleMs = 300; // PER cycle: the RX board's pause before its test

} // namespace kestran::protocol
