/*
 * Serves bus accesses to a simulated board. Locate sorts an address into a kind of location, and
 * Read and Write act by that kind: slots go to the firmware, the probe byte and reset register
 * have fixed behaviour, and the remaining addresses are plain bytes in ram_. Rule breaches do not
 * stop the run; they are appended to the caller's list with the board and access named.
 */
#include "sim/Board.h"

#include "platform/NumberFormat.h"
#include "protocol/CommandBlock.h"

namespace kestran::sim {

namespace {

using Kind = Location::Kind;

std::string Hex(uint32_t value, int digits) {
    return "0x" + platform::HexText(value, digits);
}

std::string Where(const Location &at, uint32_t address) {
    const std::string hex = Hex(address, 1);
    switch (at.kind) {
    case Kind::Slot:
        return hex + " (" + std::string(LayoutOf(at.slot).name) + ")";
    case Kind::ResetRegister:
        return hex + " (reset register)";
    case Kind::ProbeByte:
        return hex + " (probe byte)";
    case Kind::GpioRegister:
    case Kind::Unmapped:
        break;
    }
    return hex;
}

// The address stays 0 here because Add fills it in, along with the start of the text.
Violation WrongAccess(std::string text) {
    return {ViolationKind::WrongAccess, 0, std::move(text)};
}

} // namespace

Board::Board(std::string_view name, bool usbTarget) : name_(name), usbTarget_(usbTarget) {}

bool Board::Answers(uint32_t now) {
    // Brings the firmware up to `now` before asking, so a board whose wake-up is due can answer.
    // Read and Write make no such call themselves.
    firmware_.Update(now);
    return !firmware_.Asleep(now);
}

uint8_t Board::Read(uint32_t address, uint32_t now, Violations &found) const {
    const Location at = Locate(description_, usbTarget_, address);
    const ByteAccess access{at, address, std::nullopt};
    switch (at.kind) {
    case Kind::Slot:
        return firmware_.Read(at.slot, at.byte, now);
    case Kind::ProbeByte:
        return protocol::kProbeAnswer;
    case Kind::ResetRegister:
        Add(found, WrongAccess("the reset register is write-only"), access);
        return 0;
    case Kind::Unmapped:
        Add(found, Unmapped(), access);
        // Reported, yet it goes on to the ram_ lookup below, so a byte written earlier at the same
        // address reads back.
        break;
    case Kind::GpioRegister:
        break;
    }
    return ram_.Get(address);
}

void Board::Write(uint32_t address, uint8_t value, uint32_t now, Violations &found) {
    const Location at = Locate(description_, usbTarget_, address);
    const ByteAccess access{at, address, value};
    switch (at.kind) {
    case Kind::Slot:
        // A read-only slot is refused before the firmware is called, so the write has no effect
        // beyond the violation.
        if (!LayoutOf(at.slot).toolWrites)
            Add(found, WrongAccess("the slot is read-only"), access);
        else if (auto violation =
                     firmware_.Write(at.slot, at.byte, value, now, description_.resources))
            Add(found, std::move(*violation), access);
        return;
    case Kind::ProbeByte:
        Add(found, WrongAccess("the probe byte is read-only"), access);
        return;
    case Kind::ResetRegister:
        // A value that CheckResetValue objects to is reported and does not reset the firmware.
        if (auto violation = CheckResetValue(value))
            Add(found, std::move(*violation), access);
        else
            firmware_.Reset();
        return;
    case Kind::Unmapped:
        Add(found, Unmapped(), access);
        break;
    case Kind::GpioRegister:
        break;
    }
    ram_.Set(address, value);
}

void Board::CheckFlash(std::string_view operation, uint32_t address, uint32_t length,
                       Violations &found) const {
    if (InFlash(address, length))
        return;
    // Builds its text in full instead of going through Add, since a flash operation has no single
    // mapped byte to describe.
    found.push_back({ViolationKind::UnmappedAddress, address,
                     name_ + ": flash " + std::string(operation) + " of " + std::to_string(length) +
                         " bytes at " + Hex(address, 1) + ": beyond the 2 MiB flash"});
}

void Board::Poke(uint32_t address, uint8_t value) {
    const Location at = Locate(description_, usbTarget_, address);
    // A byte poked at the probe address or the reset register lands in ram_, where Read never
    // looks for those kinds.
    if (at.kind == Kind::Slot)
        firmware_.Poke(at.slot, at.byte, value);
    else
        ram_.Set(address, value);
}

Violation Board::Unmapped() const {
    return {ViolationKind::UnmappedAddress, 0,
            "no memory there; the command block is at " +
                Hex(BlockBaseOf(description_.linkVariant), 1)};
}

void Board::Add(Violations &found, Violation violation, const ByteAccess &access) const {
    // The result reads: board, access, place, reason, for example "NAME: read of PLACE (reset
    // register): the reset register is write-only".
    const std::string where = Where(access.at, access.address);
    const std::string told =
        access.written ? "write " + Hex(*access.written, 2) + " to " + where : "read of " + where;
    violation.address = access.address;
    violation.text = name_ + ": " + told + ": " + violation.text;
    found.push_back(std::move(violation));
}

} // namespace kestran::sim
