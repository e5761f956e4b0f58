// --trace: every adapter call on standard error as it completes, in the documented format,
// for one command of each page; the log on standard output is unchanged by it.

#include "CliRun.h"

#include "support/ExpectViolations.h"

#include <gtest/gtest.h>

#include <regex>

namespace kestran::cli {
namespace {

// The calls that open the adapter and check the link when no chip is chosen. The check ends by
// reading back from 0xB2 the 10 written just before. The carrier trace starts with these lines.
const Lines kLinkCheckVariant0 = {
    "OpenAdapter index=0xFFFF handle=257",
    "WriteRegister handle=257 addr=0x000000B2 len=1 data=10 space=1",
    "WriteRegister handle=257 addr=0x00009FFF len=1 data=10 space=1",
    "SwireCommand handle=257 addr=0x000000B3 len=1 word=0xF00",
    "SwireCommand handle=257 addr=0x00000000 len=1 word=0x700",
    "SwireCommand handle=257 addr=0x00000000 len=1 word=0x700",
    "WriteRegister handle=257 addr=0x000000B2 len=1 data=10 space=4",
    "ReadRegister handle=257 addr=0x000000B2 len=1 data=10 space=4",
};

// The head is taken by value, so appending to it leaves the shared constant unchanged.
Lines Concat(Lines head, const Lines &tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// The arguments are given without --trace, which the test adds itself. The trace is the whole of
// standard error, not an extract.
struct TraceCase {
    std::vector<std::string> args;
    Lines trace;
};

// Whole lists are compared, so an extra, missing or reordered call fails the test. In the sleep
// case the timer goes out as one byte: 300 is 0x12C, and 0x2C is what remains. In the burn-id case
// the sector is erased and read as FFFF before 0100 is written and read back. In the last case the
// trace stops at the first memory read, because per goes no further when that delivers nothing.
TEST(TraceTest, EveryCallOfOneCommandOfEachPage) {
    const std::vector<TraceCase> cases = {
        {{"carrier"},
         Concat(kLinkCheckVariant0,
                {
                    "SetSwireMode mode=3",
                    "ReadMemory handle=257 addr=0x00008007 len=1 data=00",
                    "WriteMemory handle=257 addr=0x00008007 len=1 data=01",
                    "ReadMemory handle=257 addr=0x00008007 len=1 data=01",
                    "ReadMemory handle=257 addr=0x00008006 len=1 data=00",
                    "WriteMemory handle=257 addr=0x00008006 len=1 data=01",
                })},
        // Variant 2: its own link constants and the 0xC0000000 block; 300 s sent as 0x2C.
        {{"--chip", "kr2501.ini", "sleep", "deep", "--timer", "300"},
         {
             "OpenAdapter index=0xFFFF handle=257",
             "WriteRegister handle=257 addr=0x000000B2 len=1 data=10 space=1",
             "WriteRegister handle=257 addr=0x00009FFF len=1 data=D0 space=1",
             "SwireCommand handle=257 addr=0x00100C03 len=1 word=0xF00",
             "SwireCommand handle=257 addr=0x00000000 len=1 word=0x700",
             "SwireCommand handle=257 addr=0x00000000 len=1 word=0x700",
             "WriteRegister handle=257 addr=0x00100C02 len=1 data=10 space=4",
             "ReadRegister handle=257 addr=0x00100C02 len=1 data=10 space=4",
             "SetSwireMode mode=6",
             "WriteMemory handle=257 addr=0xC0000008 len=1 data=2C",
             "ReadMemory handle=257 addr=0xC0000008 len=1 data=2C",
             "WriteMemory handle=257 addr=0xC0000007 len=1 data=08",
             "ReadMemory handle=257 addr=0xC0000007 len=1 data=08",
             "WriteMemory handle=257 addr=0xC0000006 len=1 data=01",
         }},
        {{"burn-id", "rx"},
         {
             "OpenUsbTarget index=0xFFFF handle=513",
             "EraseFlashSector handle=513 addr=0x001F7000",
             "ReadFlash handle=513 addr=0x001F7000 len=2 data=FFFF",
             "WriteFlash handle=513 addr=0x001F7000 len=2 data=0100",
             "ReadFlash handle=513 addr=0x001F7000 len=2 data=0100",
         }},
        // A read that delivers nothing shows an empty data field.
        {{"--sim", "silent-reads", "per"},
         {
             "OpenUsbTarget index=0x0000 handle=514",
             "OpenUsbTarget index=0x0001 handle=515",
             "SetSwireMode mode=3",
             "PrepareRead handle=514",
             "ReadMemory handle=514 addr=0x00000000 len=1 data=",
         }},
    };
    for (const TraceCase &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        std::vector<std::string> traced = c.args;
        // Put in front so that it is read as an option of the runner, ahead of the command and its
        // arguments.
        traced.insert(traced.begin(), "--trace");
        const CliRun run = RunCliLines(traced);
        EXPECT_EQ(run.err, c.trace);
        // A second run of the same arguments without --trace gives the log to compare with.
        EXPECT_EQ(run.out, RunCliLines(c.args).out);
    }
}

// A link check that succeeds reads 0xB2 once, as in the carrier trace. With silent reads the same
// call appears four times and the command ends with status 1.
TEST(TraceTest, ReadsThatDeliverNothingAndTheLineShape) {
    const CliRun run = RunCliLines({"--trace", "--sim", "silent-reads", "swb-sp"});
    EXPECT_EQ(run.status, 1);
    const std::string empty = "ReadRegister handle=257 addr=0x000000B2 len=1 data= space=4";
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), empty), 4);
    // A line is a call name followed by one or more name=value fields, each after a single space.
    // The star lets a value be empty, as in "data=", and the character set admits upper-case hex
    // digits only. The whole line has to match, so trailing text fails too.
    const std::regex shape("[A-Za-z]+( [a-z]+=[0-9A-Fx]*)+");
    for (const std::string &line : run.err)
        EXPECT_TRUE(std::regex_match(line, shape)) << line;
}

// A byte the simulated DUT takes as a protocol violation is named right under its call.
TEST(TraceTest, AViolationFollowsTheCallThatMadeIt) {
    const testsupport::ExpectViolations outsideBand(sim::ViolationKind::ValueOutOfRange);
    const CliRun run = RunCliLines({"--trace", "set-channel", "2399"});
    // Channel 2399 lies one below 2400, so the offset is -1, which as a single byte is FF.
    const auto write = std::find(run.err.begin(), run.err.end(),
                                 "WriteMemory handle=257 addr=0x00008009 len=1 data=FF");
    ASSERT_NE(write, run.err.end());
    // The violation is expected in the very next line, so that line has to exist before write[1]
    // is read.
    ASSERT_NE(write + 1, run.err.end());
    EXPECT_TRUE(write[1].starts_with("violation: value out of range: ")) << write[1];
}

} // namespace
} // namespace kestran::cli
