#pragma once
// The EVK's side of the single-wire bus: its own registers (space 1) and the DUT's registers
// reached over the bus (space 4). The DUT takes part only once the bus is set to its link
// variant (the byte at 0x9FFF) and it has seen enough probes (command 0xF00 at its probe
// address) since; it then echoes what is written to its echo register.

#include <cstdint>
#include <map>
#include <optional>

namespace kestran::sim {

// How a DUT of one link variant (the profile's swire_laddr) is reached.
struct DutLinkIdentity {
    uint8_t modeByte;
    uint32_t probeAddress;
    uint32_t echoRegister;
};
DutLinkIdentity DutLinkIdentityOf(int32_t swireLaddr);

class SwireLink {
public:
    static constexpr uint32_t kModeRegister = 0x9FFF;
    static constexpr uint32_t kProbeCommand = 0xF00;
    static constexpr uint32_t kAdapterSpace = 1;
    static constexpr uint32_t kDutSpace = 4;

    void SetDutLinkVariant(int32_t swireLaddr) { dut_ = DutLinkIdentityOf(swireLaddr); }
    // The DUT answers from this probe on (1 = the first) after each change of bus variant.
    void SetAnswersFromProbe(uint32_t probe) { answersFromProbe_ = probe; }

    // `dutPresent`: the DUT is powered and awake. Reads return nothing when no one answers.
    void WriteRegister(uint32_t address, uint8_t value, uint32_t space, bool dutPresent);
    std::optional<uint8_t> ReadRegister(uint32_t address, uint32_t space, bool dutPresent) const;
    void Command(uint32_t address, uint32_t word, bool dutPresent);

private:
    bool DutAnswers(uint32_t address, uint32_t space, bool dutPresent) const;

    DutLinkIdentity dut_ = DutLinkIdentityOf(0);
    uint32_t answersFromProbe_ = 1;
    std::map<uint32_t, uint8_t> adapterRegisters_;
    uint32_t probesSinceMode_ = 0;
    uint8_t dutEcho_ = 0;
};

} // namespace kestran::sim
