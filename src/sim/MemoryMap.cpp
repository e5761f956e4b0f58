/*
 * Maps a bus address to what a board has there. Locate tries the command block first, then the
 * reset register, the probe byte and the GPIO registers, and the first match decides.
 */
#include "sim/MemoryMap.h"

#include <array>

namespace kestran::sim {

namespace {

// Rows must stay in BlockSlot's order: LayoutOf indexes by the enumerator, and Locate turns a
// row's index back into one.
constexpr std::array<SlotLayout, 10> kLayouts = {{
    {0x04, 1, false, "RSSI slot"},
    {0x05, 1, true, "packet-count slot"},
    {0x06, 1, true, "start slot"},
    {0x07, 1, true, "command slot"},
    {0x08, 1, true, "parameter slot"},
    {0x09, 1, true, "channel slot"},
    {0x0a, 1, true, "RF-mode slot"},
    {0x0b, 1, true, "hop slot"},
    {0x0c, 4, false, "RX-count slot"},
    {0x14, 2, true, "PA slot"},
}};

constexpr std::array<int32_t, 3> kLinkVariants = {0, 1, 2};

bool InBlockOf(int32_t linkVariant, uint32_t address) {
    // Unsigned wrap-around lets one comparison check both ends: for base 0x8000, address 0x7FFF
    // becomes 0xFFFFFFFF and fails, while 0x8015 becomes 0x15 and passes.
    return address - BlockBaseOf(linkVariant) < kBlockSize;
}

} // namespace

const SlotLayout &LayoutOf(BlockSlot slot) {
    return kLayouts[static_cast<size_t>(slot)];
}

uint32_t BlockBaseOf(int32_t linkVariant) {
    switch (linkVariant) {
    case 1:
        return 0x40000;
    case 2:
        return 0xC0000000;
    default:
        return 0x8000;
    }
}

Location Locate(const BoardDescription &description, bool usbTarget, uint32_t address) {
    using Kind = Location::Kind;
    if (InBlockOf(description.linkVariant, address)) {
        const uint32_t offset = address - BlockBaseOf(description.linkVariant);
        // Offset 0x0e falls in the RX-count row at 0x0c, as its byte 2; an offset in a gap matches
        // no row.
        for (size_t i = 0; i < kLayouts.size(); ++i)
            if (offset - kLayouts[i].offset < kLayouts[i].width)
                return {Kind::Slot, static_cast<BlockSlot>(i), offset - kLayouts[i].offset};
        return {};
    }
    if (address == kResetRegister)
        return {Kind::ResetRegister};
    if (usbTarget && address == kProbeByte)
        return {Kind::ProbeByte};
    if (description.resources) {
        if (description.resources->gpioRegisters.contains(address))
            return {Kind::GpioRegister};
        return {};
    }
    for (const int32_t variant : kLinkVariants)
        if (InBlockOf(variant, address))
            return {};
    return {Kind::GpioRegister};
}

bool InFlash(uint32_t address, uint32_t length) {
    // Subtracting, once the address is known to be inside, avoids a sum that could wrap.
    return address < kFlashSize && length <= kFlashSize - address;
}

} // namespace kestran::sim
