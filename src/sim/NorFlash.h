#pragma once
// A board's NOR flash: erased in 4 KiB sectors to 0xFF; programming can only clear bits.
// Sectors never touched read as erased. An erase first programs every byte of the sector to
// 0x00, so that all its cells wear alike, then erases it; an erase made to fail stops after
// the first step and leaves the sector reading 0x00, blank or not, so that the failure shows.

#include <array>
#include <cstdint>
#include <map>
#include <optional>

namespace kestran::sim {

class NorFlash {
public:
    static constexpr uint32_t kSectorSize = 0x1000;

    uint8_t Read(uint32_t address) const;
    // Erases the sector holding `address`, or leaves it 0x00 when erasing has been made to fail.
    void EraseSector(uint32_t address);
    // Programs one byte: the stored byte becomes (stored AND value).
    void Program(uint32_t address, uint8_t value);
    // Sets a byte as is, bypassing the NOR rules (for setting up a test).
    void Set(uint32_t address, uint8_t value);

    void SetEraseFails(bool on) { eraseFails_ = on; }
    void SetByteFails(std::optional<uint32_t> address) { failingByte_ = address; }

private:
    using Sector = std::array<uint8_t, kSectorSize>;
    Sector &SectorAt(uint32_t address);

    std::map<uint32_t, Sector> sectors_; // by sector base
    bool eraseFails_ = false;
    std::optional<uint32_t> failingByte_;
};

} // namespace kestran::sim
