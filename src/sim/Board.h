#pragma once
// One board of the bench as its bus sees it: RAM and register bytes, NOR flash, and the test
// firmware that serves the command block. USB-attached boards also answer 0x1F at address 0.

#include "sim/Firmware.h"
#include "sim/NorFlash.h"
#include "sim/Ram.h"

#include <cstdint>

namespace kestran::sim {

class Board {
public:
    explicit Board(bool usbTarget);

    // The board's chip family (the profile's swire_laddr): places the command block at
    // 0x40000 (1), 0xC0000000 (2) or 0x8000 (anything else).
    void SetChipFamily(int32_t swireLaddr);
    int32_t ChipFamily() const { return chipFamily_; }

    // Whether the board answers on its bus at `now` (it does not while asleep).
    bool Answers(uint32_t now);
    // Bus access, through the firmware. Callers check Answers first.
    uint8_t Read(uint32_t address, uint32_t now) const;
    void Write(uint32_t address, uint8_t value, uint32_t now);
    // Sets a RAM byte without the firmware seeing it (for setting up a test).
    void Poke(uint32_t address, uint8_t value) { ram_.Set(address, value); }

    NorFlash &Flash() { return flash_; }
    const NorFlash &Flash() const { return flash_; }
    Firmware &Fw() { return firmware_; }
    const Firmware &Fw() const { return firmware_; }

private:
    Ram ram_;
    NorFlash flash_;
    Firmware firmware_{ram_};
    bool usbTarget_;
    int32_t chipFamily_ = 0;
};

} // namespace kestran::sim
