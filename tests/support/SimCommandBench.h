#pragma once
// A page command's world for tests: a working simulated bench on a manual clock, a profile
// on the 0x8000 family with no pins and lists of 11 powers, 4 RF modes and 16 wake-up pins
// whose boards are on the bench, a log in memory, views of what reached the DUT, and the
// log blocks a command is expected to write.

#include "link/Bench.h"
#include "link/LinkCheck.h"
#include "link/Outcome.h"
#include "log/LogBlocks.h"
#include "log/LogSink.h"
#include "platform/Clock.h"
#include "profiles/ChipProfile.h"
#include "profiles/MailboxMap.h"
#include "sim/SimulatedBench.h"
#include "support/ExpectViolations.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace kestran::testsupport {

using Lines = std::vector<std::string>;

inline const std::string kBanner(log::kBanner);
inline const std::string kOk(link::kSwireOk);
inline const std::string kNoSlave(link::kNoSwireSlave);
inline const std::string kNotFound(link::kNotFound);

using link::Failure;
using link::Outcome;
inline const Outcome kCarriedOut;
inline Outcome Failed(Failure why) {
    return Outcome::Failed(why);
}

// A step block as the log shows it.
inline Lines Block(const std::string &text) {
    return {kBanner, text, kBanner};
}

// 29 blanks, the words, `trailing` blanks.
inline std::string TitleLine(const std::string &words, int trailing) {
    return std::string(29, ' ') + words + std::string(static_cast<size_t>(trailing), ' ');
}

inline Lines ParameterTitle() {
    return Block(TitleLine("Set Parameter", 18));
}

inline Lines Join(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

inline std::string HexAddress(uint32_t address) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", address);
    return text;
}

// The DUT-side calls, link check left out: "O" open, "P" PrepareRead, "R <addr>" a read,
// "W <addr> <bytes>" a write (bytes in upper-case hex, blank-separated).
inline Lines MemoryTrace(const sim::CallJournal &journal) {
    Lines trace;
    for (const sim::Call &call : journal.Calls()) {
        switch (call.op) {
        case sim::Op::OpenAdapter:
            trace.push_back("O");
            break;
        case sim::Op::PrepareRead:
            trace.push_back("P");
            break;
        case sim::Op::ReadMemory:
            trace.push_back("R " + HexAddress(call.address));
            break;
        case sim::Op::WriteMemory: {
            std::string line = "W " + HexAddress(call.address);
            for (const uint8_t byte : call.data) {
                char text[4];
                std::snprintf(text, sizeof text, " %02X", byte);
                line += text;
            }
            trace.push_back(line);
            break;
        }
        default:
            break;
        }
    }
    return trace;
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

// Pin i: gpio, oen, ie and output registers at 0x700 + 0x10 * i + 0..3, bit i.
inline profiles::PIN_OUTPUT_S TestPin(int i, const std::string &name) {
    const auto reg = [i](int kind) {
        return profiles::REG_S{
            HexAddress(0x700u + 0x10u * static_cast<uint32_t>(i) + static_cast<uint32_t>(kind)),
            static_cast<uint8_t>(i)};
    };
    return {name, reg(0), reg(1), reg(2), reg(3)};
}

struct SimCommandBench {
    SimCommandBench() {
        // A command that polls (a start-slot wait) moves the clock on, so a wrong constant
        // fails its test at the timeout instead of hanging it. A test of a command's own
        // waits turns the cost off.
        bench.SetCallCost(1);
        profile.power_levels.cnt = 11;
        profile.rf_modes.cnt = 4;
        profile.wake_up_io_cnt = 16;
        DeclareBoards();
    }
    // Puts boards of the profile's chip type on the bench.
    void DeclareBoards() { bench.SetChipUnderTest(sim::DescribeChip(profile)); }
    link::CommandContext Context() { return {{bench, clock}, profile, mailbox, log}; }

    const Lines &Log() const { return log.Lines(); }
    Lines Trace() const { return MemoryTrace(bench.Journal()); }
    std::vector<Write> Writes() const {
        std::vector<Write> writes;
        for (const sim::Call &call : bench.Journal().Of(sim::Op::WriteMemory))
            writes.push_back({call.handle, call.address, call.data.at(0)});
        return writes;
    }
    uint8_t Dut(uint32_t address) const { return bench.Peek(sim::Target::SwireDut, address); }

    // Direct PA mode with the pins PA0, PA1 and PA2 of TestPin, every polarity "set is on"
    // but the input's.
    void UseTestPins() {
        profile.GPIO_CNT = 3;
        for (int i = 0; i < 3; ++i)
            profile.pins[static_cast<size_t>(i)] = TestPin(i, "PA" + std::to_string(i));
        profile.common_gpio = profile.common_oen = profile.common_output = true;
        DeclareBoards();
    }
    // Both family and DUT follow the profile's link variant.
    void UseLinkVariant(int32_t swireLaddr) {
        profile.swire_laddr = swireLaddr;
        profiles::SelectMailboxFamily(mailbox, swireLaddr);
        bench.SetDutLinkVariant(swireLaddr);
    }
    // Forget what set-up calls did.
    void Restart() {
        bench.Journal().Clear();
        log.Clear();
    }

    platform::ManualClock clock;
    sim::SimulatedBench bench{clock};
    profiles::CHIP_S profile;
    profiles::MailboxMap mailbox;
    log::LineLog log;
};

// The bench as a GoogleTest fixture.
class SimCommandTest : public ::testing::Test, protected SimCommandBench {};

} // namespace kestran::testsupport
