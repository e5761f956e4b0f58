#pragma once
// A working simulated bench on a manual clock with boards of one declared chip type, and
// one-byte bus helpers.

#include "platform/Clock.h"
#include "sim/SimulatedBench.h"
#include "support/ExpectViolations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace kestran::sim::test {

// Command block of the 0x8000 family.
inline constexpr uint32_t kRssi = 0x8004;
inline constexpr uint32_t kPacketCount = 0x8005;
inline constexpr uint32_t kStart = 0x8006;
inline constexpr uint32_t kCommand = 0x8007;
inline constexpr uint32_t kParameter = 0x8008;
inline constexpr uint32_t kChannel = 0x8009;
inline constexpr uint32_t kRfMode = 0x800a;
inline constexpr uint32_t kHop = 0x800b;
inline constexpr uint32_t kRxCount = 0x800c;
inline constexpr uint32_t kPa = 0x8014;

using testsupport::ExpectViolations;

// The chip of every board: one GPIO register, 8 power levels, 4 RF modes, 4 wake-up pins.
inline constexpr uint32_t kGpioRegister = 0x5A1;
inline BoardDescription TestChip(int32_t linkVariant = 0) {
    return {linkVariant, ChipResources{{kGpioRegister}, 8, 4, 4}};
}

class SimFixture : public ::testing::Test {
protected:
    SimFixture() { bench.SetChipUnderTest(TestChip()); }

    void Write(link::Handle handle, uint32_t address, uint8_t value) {
        bench.WriteMemory(handle, address, 1, &value);
    }
    // The byte read; `preset` when the read delivers nothing.
    uint8_t Read(link::Handle handle, uint32_t address, uint8_t preset = 0xA5) {
        uint8_t byte = preset;
        bench.ReadMemory(handle, address, 1, &byte);
        return byte;
    }
    int32_t ReadCount(link::Handle handle, uint32_t address = kRxCount) {
        uint8_t bytes[4] = {};
        bench.ReadMemory(handle, address, 4, bytes);
        return static_cast<int32_t>(uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 |
                                    uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24);
    }
    // The kinds of the violations of the last call.
    std::vector<ViolationKind> LastViolations() const {
        std::vector<ViolationKind> kinds;
        for (const Violation &violation : bench.Journal().Calls().back().violations)
            kinds.push_back(violation.kind);
        return kinds;
    }
    static std::vector<ViolationKind> Kinds(std::optional<ViolationKind> kind) {
        return kind ? std::vector{*kind} : std::vector<ViolationKind>{};
    }
    // Sets up a command in the block and starts it.
    void Run(link::Handle handle, uint8_t command) {
        Write(handle, kCommand, command);
        Write(handle, kStart, 1);
    }

    platform::ManualClock clock{1000};
    SimulatedBench bench{clock};
    const link::Handle dut = bench.OpenAdapter(link::kAdapterIndex);
    const link::Handle tx = bench.OpenUsbTarget(link::kPerTxIndex);
    const link::Handle rx = bench.OpenUsbTarget(link::kPerRxIndex);
    const link::Handle idBoard = bench.OpenUsbTarget(link::kAdapterIndex);
};

} // namespace kestran::sim::test
