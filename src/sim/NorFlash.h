#pragma once
// A board's NOR flash: erased in 4 KiB sectors to 0xFF; programming can only clear bits.
// Sectors never touched read as erased.

#include <array>
#include <cstdint>
#include <map>
#include <optional>

namespace kestran::sim {

class NorFlash {
public:
    static constexpr uint32_t kSectorSize = 0x1000;

    uint8_t Read(uint32_t address) const;
    // Erases the sector holding `address`, unless erasing has been made to fail.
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
