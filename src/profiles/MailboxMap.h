#pragma once
// Where the DUT firmware's command block lies: the ten slot addresses of the current chip
// family, kept as lower-case hex text. Addresses are formed from the text at each use.

#include <array>
#include <cstdint>
#include <string>

namespace kestran::profiles {

enum class Slot {
    Rssi,        // 0x004, 1 byte, read
    PacketCount, // 0x005
    Start,       // 0x006
    Command,     // 0x007
    Parameter,   // 0x008
    Channel,     // 0x009
    RfMode,      // 0x00a
    Hop,         // 0x00b
    RxCount,     // 0x00c, 4 bytes, read
    Pa,          // 0x014, 2 bytes
};
inline constexpr int kSlotCount = 10;

class MailboxMap {
public:
    MailboxMap(); // the 0x8000 family
    // The slot's address as the log prints it: "800c", "4000c", "c000000c".
    const std::string& Text(Slot slot) const;
    // "0x" + the text, converted to a 32-bit address.
    uint32_t Address(Slot slot) const;
    void SetTexts(const std::array<std::string, kSlotCount>& texts) { texts_ = texts; }

private:
    std::array<std::string, kSlotCount> texts_;
};

// 1 -> 0x40000, 2 -> 0xC0000000, anything else -> 0x8000.
void SelectMailboxFamily(MailboxMap& map, int32_t swireLaddr);

// Offset of a slot from the block's base.
uint32_t SlotOffset(Slot slot);

// Fixed DUT addresses outside the block.
inline constexpr uint32_t kResetAddress = 0x6F;
inline constexpr uint8_t kResetByte = 0x20;
inline constexpr uint32_t kProbeAddress = 0x0;
inline constexpr uint8_t kProbeAnswer = 0x1F;
inline constexpr uint32_t kIdFlashAddress = 0x1F7000;

} // namespace kestran::profiles
