#pragma once
// A page command's world for tests: a working simulated bench on a manual clock, a profile
// on the 0x8000 family with no pins and lists of 11 powers, 4 RF modes and 16 wake-up pins
// whose boards are on the bench, a log in memory, and views of what was written.

#include "link/Bench.h"
#include "log/LogBlocks.h"
#include "log/LogSink.h"
#include "platform/Clock.h"
#include "profiles/ChipProfile.h"
#include "profiles/MailboxMap.h"
#include "sim/SimulatedBench.h"
#include "support/ExpectViolations.h"

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace kestran::testsupport {

using Lines = std::vector<std::string>;

// A step block as the log shows it.
inline Lines Block(const std::string &text) {
    return {std::string(log::kBanner), text, std::string(log::kBanner)};
}

inline Lines Join(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// One single-byte WriteMemory as the journal has it.
struct Write {
    link::Handle handle;
    uint32_t address;
    uint8_t value;
    bool operator==(const Write &) const = default;
};

inline void PrintTo(const Write &write, std::ostream *out) {
    *out << "{" << write.handle << ", 0x" << std::hex << write.address << ", 0x"
         << unsigned{write.value} << std::dec << "}";
}

struct SimCommandBench {
    SimCommandBench() {
        profile.power_levels.cnt = 11;
        profile.rf_modes.cnt = 4;
        profile.wake_up_io_cnt = 16;
        DeclareBoards();
    }
    // Puts boards of the profile's chip type on the bench.
    void DeclareBoards() { bench.SetChipUnderTest(sim::DescribeChip(profile)); }
    link::CommandContext Context() { return {{bench, clock}, profile, mailbox, log}; }

    std::vector<Write> Writes() const {
        std::vector<Write> writes;
        for (const sim::Call &call : bench.Journal().Of(sim::Op::WriteMemory))
            writes.push_back({call.handle, call.address, call.data.at(0)});
        return writes;
    }

    platform::ManualClock clock;
    sim::SimulatedBench bench{clock};
    profiles::CHIP_S profile;
    profiles::MailboxMap mailbox;
    log::LineLog log;
};

} // namespace kestran::testsupport
