#pragma once
// A working simulated bench on a manual clock with boards of a direct-PA-mode profile (three
// pins, 8 powers, 4 RF modes), the RF page's log, and compact views of the journal and the
// expected log blocks.

#include "link/Bench.h"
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
#include <string>
#include <vector>

namespace kestran::rf::test {

using Lines = std::vector<std::string>;
using sim::ViolationKind;
using testsupport::ExpectViolations;

inline const std::string kBanner(log::kBanner);
inline const std::string kOk = "VK58 EVK: Swire OK";
inline const std::string kNoSlave = "VK58 EVK: No Swire Slave Device";
inline const std::string kNotFound = "VK58 EVK: Not Found";

// 29 blanks, the words, `trailing` blanks.
inline std::string TitleLine(const std::string &words, int trailing) {
    return std::string(29, ' ') + words + std::string(static_cast<size_t>(trailing), ' ');
}
inline Lines Block(const std::string &text) {
    return {kBanner, text, kBanner};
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

// Pin i: gpio, oen, ie and output registers at 0x700 + 0x10 * i + 0..3, bit i.
inline profiles::PIN_OUTPUT_S TestPin(int i, const std::string &name) {
    const auto reg = [i](int kind) {
        return profiles::REG_S{
            HexAddress(0x700u + 0x10u * static_cast<uint32_t>(i) + static_cast<uint32_t>(kind)),
            static_cast<uint8_t>(i)};
    };
    return {name, reg(0), reg(1), reg(2), reg(3)};
}

class RfBench : public ::testing::Test {
protected:
    RfBench() {
        profile.GPIO_CNT = 3;
        profile.pins[0] = TestPin(0, "PA0");
        profile.pins[1] = TestPin(1, "PA1");
        profile.pins[2] = TestPin(2, "PA2");
        profile.common_gpio = profile.common_oen = profile.common_output = true;
        profile.power_levels.cnt = 8;
        profile.rf_modes.cnt = 4;
        DeclareBoards();
    }
    // Puts boards of the profile's chip type on the bench.
    void DeclareBoards() { bench.SetChipUnderTest(sim::DescribeChip(profile)); }

    link::CommandContext Context() { return {{bench, clock}, profile, mailbox, log}; }
    const Lines &Log() const { return log.Lines(); }
    Lines Trace() const { return MemoryTrace(bench.Journal()); }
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
    uint8_t Dut(uint32_t address) const { return bench.Peek(sim::Target::SwireDut, address); }

    platform::ManualClock clock{1000};
    sim::SimulatedBench bench{clock};
    profiles::CHIP_S profile;
    profiles::MailboxMap mailbox;
    log::LineLog log;
};

} // namespace kestran::rf::test
