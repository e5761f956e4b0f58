/*
 * Keeps only sectors that differ from untouched flash or have been written, and reads the others
 * as 0xFF.
 */
#include "sim/NorFlash.h"

namespace kestran::sim {

namespace {
constexpr uint32_t SectorBase(uint32_t address) {
    return address & ~(NorFlash::kSectorSize - 1);
}
constexpr uint32_t SectorOffset(uint32_t address) {
    return address & (NorFlash::kSectorSize - 1);
}
} // namespace

uint8_t NorFlash::Read(uint32_t address) const {
    const auto it = sectors_.find(SectorBase(address));
    return it == sectors_.end() ? 0xFF : it->second[SectorOffset(address)];
}

void NorFlash::EraseSector(uint32_t address) {
    if (eraseFails_) {
        SectorAt(address).fill(0x00);
        return;
    }
    // Dropping the entry is the whole erase, since a missing sector reads as 0xFF.
    sectors_.erase(SectorBase(address));
}

void NorFlash::Program(uint32_t address, uint8_t value) {
    if (failingByte_ == address)
        return;
    // Programming 0x3C over 0xF0 leaves 0x30.
    SectorAt(address)[SectorOffset(address)] &= value;
}

void NorFlash::Set(uint32_t address, uint8_t value) {
    SectorAt(address)[SectorOffset(address)] = value;
}

NorFlash::Sector &NorFlash::SectorAt(uint32_t address) {
    auto [it, inserted] = sectors_.try_emplace(SectorBase(address));
    // Only a new sector is filled; it starts as zeros, which the AND in Program could never raise.
    if (inserted)
        it->second.fill(0xFF);
    return it->second;
}

} // namespace kestran::sim
