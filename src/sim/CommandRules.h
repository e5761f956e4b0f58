#pragma once
// What the test firmware accepts in its command block. Anything else is a violation; the
// firmware stores the byte all the same (the read-back matches) and runs on with it.
//
// When written:
//   command slot       a command code, 1 to 12
//   start slot         the start flag, 1 (any other byte starts nothing)
//   packet-count slot  0 (unlimited) or 1 (1000 packets)
//   channel slot       0 to 83: 2400 to 2483 MHz, the 2.4 GHz band
//   RF-mode slot       below the chip's number of RF modes
//   hop slot           0 or 1
//   PA slot            each byte a pin code, 0 (PA0) to 207 (PZ7)
//   reset register     0x20
// At the start flag:
//   - the block holds a command code, or a slot has been written since the last start (a
//     setting such as the channel, which leaves the command slot as it was, even on a
//     fresh board whose command slot holds 0);
//   - the parameter, when it has been written since the last start: below the chip's number of
//   wake-up pins
//     for a sleep with IO wake-up, any number of seconds for a timer wake-up, and below the
//     chip's number of power levels for every other command.
// Limits that depend on the chip are checked only when its resources are declared.

#include "sim/BoardDescription.h"
#include "sim/MemoryMap.h"
#include "sim/Violation.h"

#include <cstdint>
#include <optional>

namespace kestran::sim {

// The block's one-byte settings as the firmware takes them at a start.
struct Settings {
    uint8_t command = 0;
    uint8_t packetCount = 0;
    uint8_t parameter = 0;
    uint8_t channel = 0;
    uint8_t rfMode = 0;
    uint8_t hop = 0;
    uint8_t paTx = 0;
    uint8_t paRx = 0;
};

// Which slots have been written since the last start, one bit per BlockSlot.
class WrittenSlots {
public:
    void Add(BlockSlot slot) { bits_ |= Bit(slot); }
    bool Has(BlockSlot slot) const { return (bits_ & Bit(slot)) != 0; }
    bool AnyBut(BlockSlot slot) const { return (bits_ & ~Bit(slot)) != 0; }
    void Clear() { bits_ = 0; }

private:
    static uint32_t Bit(BlockSlot slot) { return 1u << static_cast<uint32_t>(slot); }
    uint32_t bits_ = 0;
};

inline constexpr uint8_t kTopChannel = 83;  // 2483 MHz, the top of the band
inline constexpr uint8_t kTopPinCode = 207; // PZ7

bool IsCommandCode(uint8_t code);

// A violation's text says what is wrong; the board adds where.
std::optional<Violation> CheckSlotValue(BlockSlot slot, uint8_t value,
                                        const std::optional<ChipResources> &resources);
std::optional<Violation> CheckStart(const Settings &block, const WrittenSlots &written,
                                    const std::optional<ChipResources> &resources);
std::optional<Violation> CheckResetValue(uint8_t value);

} // namespace kestran::sim
