#pragma once
// One board of the bench as its bus sees it: its memory map (MemoryMap.h), the test firmware
// that serves the command block, register bytes, and NOR flash. Every access outside what
// the map and the firmware accept adds a violation; the access still acts as the bus would:
// a byte at an unmapped address is kept and reads back, a write to a read-only location
// is dropped.

#include "sim/BoardDescription.h"
#include "sim/Firmware.h"
#include "sim/MemoryMap.h"
#include "sim/NorFlash.h"
#include "sim/Ram.h"
#include "sim/SettingNames.h"
#include "sim/Violation.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestran::sim {

using Violations = std::vector<Violation>;

class Board {
public:
    // `name` starts each of its violations' texts.
    Board(std::string_view name, bool usbTarget);

    const std::string &Name() const { return name_; }
    void SetDescription(BoardDescription description) { description_ = std::move(description); }
    // Moves the command block to the link variant's family; the resources stay.
    void SetLinkVariant(int32_t linkVariant) { description_.linkVariant = linkVariant; }

    // Whether the board answers on its bus at `now` (it does not while asleep).
    bool Answers(uint32_t now);
    // Bus access. Callers check Answers first.
    uint8_t Read(uint32_t address, uint32_t now, Violations &found) const;
    void Write(uint32_t address, uint8_t value, uint32_t now, Violations &found);
    // The violation of a flash operation on `length` bytes from `address`, if it leaves the
    // flash; `operation` names it ("erase", "read", "write").
    void CheckFlash(std::string_view operation, uint32_t address, uint32_t length,
                    Violations &found) const;
    // Sets a byte without the firmware seeing it and without checks (for setting up a test).
    void Poke(uint32_t address, uint8_t value);

    // What the board is doing at `now`, its firmware PA pins and its flash ID, in one line;
    // a TX power and an RF mode by the names the profile's lists give them where it gives one.
    std::string State(uint32_t now, const SettingNames &names = {}) const;

    NorFlash &Flash() { return flash_; }
    const NorFlash &Flash() const { return flash_; }
    Firmware &Fw() { return firmware_; }
    const Firmware &Fw() const { return firmware_; }

private:
    // One byte of a bus access, told in a violation's text.
    struct ByteAccess {
        Location at;
        uint32_t address;
        std::optional<uint8_t> written; // nothing for a read
    };
    Violation Unmapped() const;
    // Adds `violation`, its text led by the board and the access.
    void Add(Violations &found, Violation violation, const ByteAccess &access) const;

    std::string name_;
    bool usbTarget_;
    BoardDescription description_;
    Ram ram_;
    NorFlash flash_;
    Firmware firmware_;
};

} // namespace kestran::sim
