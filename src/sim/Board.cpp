#include "sim/Board.h"

#include "profiles/MailboxMap.h"

namespace kestran::sim {

namespace {
uint32_t BlockBaseOf(int32_t swireLaddr) {
    switch (swireLaddr) {
    case 1:
        return 0x40000;
    case 2:
        return 0xC0000000;
    default:
        return 0x8000;
    }
}
} // namespace

Board::Board(bool usbTarget) : usbTarget_(usbTarget) {
    firmware_.SetBlockBase(BlockBaseOf(chipFamily_));
}

void Board::SetChipFamily(int32_t swireLaddr) {
    chipFamily_ = swireLaddr;
    firmware_.SetBlockBase(BlockBaseOf(swireLaddr));
}

bool Board::Answers(uint32_t now) {
    firmware_.Update(now);
    return !firmware_.Asleep(now);
}

void Board::Write(uint32_t address, uint8_t value, uint32_t now) {
    if (!firmware_.Write(address, value, now))
        ram_.Set(address, value);
}

uint8_t Board::Read(uint32_t address, uint32_t now) const {
    if (usbTarget_ && address == protocol::kProbeAddress)
        return protocol::kProbeAnswer;
    return firmware_.Read(address, now).value_or(ram_.Get(address));
}

} // namespace kestran::sim
