/*
 * Forms each slot's address as hex text from the family's base plus the slot's offset, and
 * converts that text back when a number is asked for. Choosing a family replaces the whole set of
 * texts.
 */
#include "profiles/MailboxMap.h"

#include "profiles/Utility.h"

#include <cstdio>

namespace kestran::profiles {

namespace {

std::array<std::string, kSlotCount> FamilyTexts(uint32_t base) {
    std::array<std::string, kSlotCount> texts;
    for (size_t i = 0; i < protocol::kSlotOffsets.size(); ++i) {
        char buffer[16];
        // At most 8 digits and the NUL, so 16 bytes are enough: 0x8000 + 0xc gives "800c".
        std::snprintf(buffer, sizeof buffer, "%x", base + protocol::kSlotOffsets[i]);
        texts[i] = buffer;
    }
    return texts;
}

} // namespace

MailboxMap::MailboxMap() : texts_(FamilyTexts(0x8000)) {}

const std::string &MailboxMap::Text(Slot slot) const {
    return texts_[static_cast<size_t>(slot)];
}

uint32_t MailboxMap::Address(Slot slot) const {
    return static_cast<uint32_t>(Value("0x" + Text(slot)).ToInteger(16));
}

void SelectMailboxFamily(MailboxMap &map, int32_t swireLaddr) {
    const uint32_t base = swireLaddr == 1 ? 0x40000u : swireLaddr == 2 ? 0xC0000000u : 0x8000u;
    map.SetTexts(FamilyTexts(base));
}

} // namespace kestran::profiles
