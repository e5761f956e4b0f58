#pragma once
// A simulated board's own memory map, as its chip and test firmware have it:
//
// - the command block, 0x16 bytes at its family's base (link variant 1: 0x40000, 2:
//   0xC0000000, any other: 0x8000), with these slots (offset, width):
//     RSSI          0x04 1  read-only, the firmware's
//     packet count  0x05 1  written by the tool
//     start         0x06 1  written by the tool; reads busy until a command is taken
//     command       0x07 1  written by the tool
//     parameter     0x08 1  written by the tool
//     channel       0x09 1  written by the tool
//     RF mode       0x0a 1  written by the tool
//     hop           0x0b 1  written by the tool
//     RX count      0x0c 4  read-only, the firmware's
//     PA            0x14 2  written by the tool
//   Offsets 0x00-0x03 and 0x10-0x13 hold nothing. Written slots read back what they hold.
// - the reset register 0x6F, write-only;
// - on USB-attached boards, the probe byte at 0, read-only;
// - the one-byte GPIO registers its description declares. A board whose resources are not
//   declared takes any address outside every family's command block for one of its
//   registers, so that only a block access in the wrong place shows;
// - 2 MiB of flash from 0, in 4 KiB sectors.

#include "sim/BoardDescription.h"

#include <cstdint>
#include <string_view>

namespace kestran::sim {

enum class BlockSlot {
    Rssi,
    PacketCount,
    Start,
    Command,
    Parameter,
    Channel,
    RfMode,
    Hop,
    RxCount,
    Pa
};

struct SlotLayout {
    uint32_t offset;
    uint32_t width;
    bool toolWrites; // false: the firmware's own, read-only on the bus
    std::string_view name;
};

const SlotLayout &LayoutOf(BlockSlot slot);

inline constexpr uint32_t kBlockSize = 0x16;
inline constexpr uint32_t kResetRegister = 0x6F;
inline constexpr uint32_t kProbeByte = 0x0;
inline constexpr uint32_t kFlashSize = 0x200000;

uint32_t BlockBaseOf(int32_t linkVariant);

// What one byte address is on a board.
struct Location {
    enum class Kind { Unmapped, Slot, ResetRegister, ProbeByte, GpioRegister };
    Kind kind = Kind::Unmapped;
    BlockSlot slot = BlockSlot::Rssi; // for a slot
    uint32_t byte = 0;                // within the slot
};

Location Locate(const BoardDescription &description, bool usbTarget, uint32_t address);

// Whether `length` bytes from `address` lie in the flash.
bool InFlash(uint32_t address, uint32_t length);

} // namespace kestran::sim
