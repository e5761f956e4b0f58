#pragma once
// Where the DUT firmware's command block lies: the ten slot addresses of the current chip
// family, kept as lower-case hex text. Addresses are formed from the text at each use.

#include "protocol/CommandBlock.h"

#include <array>
#include <cstdint>
#include <string>

namespace kestran::profiles {

using protocol::kSlotCount;
using protocol::Slot;

class MailboxMap {
public:
    MailboxMap(); // the 0x8000 family
    // The slot's address as the log prints it: "800c", "4000c", "c000000c".
    const std::string &Text(Slot slot) const;
    // "0x" + the text, converted to a 32-bit address.
    uint32_t Address(Slot slot) const;
    void SetTexts(const std::array<std::string, kSlotCount> &texts) { texts_ = texts; }

private:
    std::array<std::string, kSlotCount> texts_;
};

// 1 -> 0x40000, 2 -> 0xC0000000, anything else -> 0x8000.
void SelectMailboxFamily(MailboxMap &map, int32_t swireLaddr);

using protocol::SlotOffset;

} // namespace kestran::profiles
