/*
 * Models when a DUT on the single-wire bus answers. Writes to the mode register and probe commands
 * build up state that DutAnswers tests on each access in the DUT's space. For variant 1 the order
 * is: 0x50 to 0x9FFF, a probe at 0xB3, then a write to 0xB2, which reads back.
 */
#include "sim/SwireLink.h"

namespace kestran::sim {

DutLinkIdentity DutLinkIdentityOf(int32_t swireLaddr) {
    switch (swireLaddr) {
    case 1:
        return {0x50, 0xB3, 0xB2};
    case 2:
        return {0xD0, 0x100C03, 0x100C02};
    default:
        return {0x10, 0xB3, 0xB2};
    }
}

void SwireLink::WriteRegister(uint32_t address, uint8_t value, uint32_t space, bool dutPresent) {
    if (space == kAdapterSpace) {
        adapterRegisters_[address] = value;
        // Rewriting even the same mode byte restarts the count, so the DUT must be probed again.
        if (address == kModeRegister)
            probesSinceMode_ = 0;
    } else if (DutAnswers(address, space, dutPresent)) {
        dutEcho_ = value;
    }
}

std::optional<uint8_t> SwireLink::ReadRegister(uint32_t address, uint32_t space,
                                               bool dutPresent) const {
    if (space == kAdapterSpace) {
        const auto it = adapterRegisters_.find(address);
        // An adapter register not yet written reads 0; nullopt is kept for a silent DUT.
        return it == adapterRegisters_.end() ? 0 : it->second;
    }
    if (DutAnswers(address, space, dutPresent))
        return dutEcho_;
    return std::nullopt;
}

void SwireLink::Command(uint32_t address, uint32_t word, bool dutPresent) {
    if (word == kProbeCommand && address == dut_.probeAddress && dutPresent)
        ++probesSinceMode_;
}

bool SwireLink::DutAnswers(uint32_t address, uint32_t space, bool dutPresent) const {
    const auto mode = adapterRegisters_.find(kModeRegister);
    return dutPresent && space == kDutSpace && address == dut_.echoRegister &&
           mode != adapterRegisters_.end() && mode->second == dut_.modeByte &&
           probesSinceMode_ >= answersFromProbe_;
}

} // namespace kestran::sim
