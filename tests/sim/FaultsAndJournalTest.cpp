// Handles, faults on demand, call cost and the journal.

#include "SimFixture.h"

#include <array>
#include <vector>

namespace kestran::sim::test {
namespace {

using BenchTest = SimFixture;

// Checks the bench itself: which handles it gives out, how it imitates faults, what a call costs
// in time and what the journal keeps. Opening the same target again returns the same handle, and 0
// means that nothing is attached there. Faults are switched on by setters and last until switched
// off. Where a call delivers nothing, the caller's buffer is left as it was, so the tests look for
// its old content; for Read that is 0xA5.
TEST_F(BenchTest, OpensGiveOneHandlePerAttachedTarget) {
    EXPECT_NE(dut, 0u);
    EXPECT_NE(tx, rx);
    EXPECT_NE(tx, idBoard);
    EXPECT_EQ(bench.OpenAdapter(link::kAdapterIndex), dut);
    EXPECT_EQ(bench.OpenAdapter(0), 0u);
    EXPECT_EQ(bench.OpenUsbTarget(2), 0u);

    bench.SetAdapterAttached(false);
    bench.SetUsbTargetAttached(link::kPerRxIndex, false);
    EXPECT_EQ(bench.OpenAdapter(link::kAdapterIndex), 0u);
    EXPECT_EQ(bench.OpenUsbTarget(link::kPerRxIndex), 0u);
    EXPECT_EQ(bench.OpenUsbTarget(link::kPerTxIndex), tx);
}

TEST_F(BenchTest, HandleZeroOrAGoneTargetDoesNothingAndDeliversNothing) {
    Write(tx, kChannel, 7);
    bench.SetUsbTargetAttached(link::kPerTxIndex, false);
    // Three ways to be invalid: zero, a number that was never given out, and a handle that was
    // good until its board was detached.
    for (const link::Handle handle : {link::Handle{0}, link::Handle{0x7777}, tx}) {
        SCOPED_TRACE(handle);
        Write(handle, kChannel, 9);
        EXPECT_EQ(Read(handle, kChannel), 0xA5);
        std::array<uint8_t, 2> flash = {0x5A, 0x5A};
        bench.ReadFlash(handle, 0x1F7000, flash.data(), 2);
        EXPECT_EQ(flash, (std::array<uint8_t, 2>{0x5A, 0x5A}));
    }
    // Peek goes by target, not by handle, so it still sees the 7 written before the board was
    // detached; none of the writes of 9 landed.
    EXPECT_EQ(bench.Peek(Target::PerTx, kChannel), 7);
    const Call &last = bench.Journal().Calls().back();
    EXPECT_EQ(last.op, Op::ReadFlash);
    // A call without effect is still journalled, with no data because it delivered none.
    EXPECT_TRUE(last.data.empty());
}

TEST_F(BenchTest, ReadsThatDeliverNothingLeaveTheBuffer) {
    Write(dut, kChannel, 2);
    bench.SetReadsDeliverNothing(true);
    EXPECT_EQ(Read(dut, kChannel), 0xA5);
    uint8_t reply = 0;
    bench.ReadRegister(dut, 0xB2, &reply, 1, 4);
    EXPECT_EQ(reply, 0);
    bench.SetReadsDeliverNothing(false);
    // The fault concerns delivery alone, so the byte written beforehand is still in memory.
    EXPECT_EQ(Read(dut, kChannel), 2);
}

TEST_F(BenchTest, EchoMismatchComplementsReadsOfOneAddress) {
    bench.SetEchoMismatchAt(kCommand);
    Write(dut, kCommand, 1);
    Write(dut, kChannel, 2);
    // The complement of 1 is 0xFE, which can never equal the stored value, so a verified write to
    // this address has to fail.
    EXPECT_EQ(Read(dut, kCommand), 0xFE);
    EXPECT_EQ(Read(dut, kChannel), 2);
    EXPECT_EQ(bench.Peek(Target::SwireDut, kCommand), 1); // stored as written
}

TEST_F(BenchTest, SilentDutTakesNoMemoryAccess) {
    bench.SetDutSilent(true);
    Write(dut, kChannel, 2);
    EXPECT_EQ(Read(dut, kChannel), 0xA5);
    bench.SetDutSilent(false);
    // Reads 0 and not 2: the write made during the silence is lost, not held back.
    EXPECT_EQ(Read(dut, kChannel), 0);
}

TEST_F(BenchTest, EachCallCostsItsTimeOnTheClock) {
    bench.SetCallCost(3);
    const uint32_t start = clock.Tick();
    Write(dut, kChannel, 2);
    Read(dut, kChannel);
    bench.PrepareRead(0); // even a call that does nothing
    // Three calls at 3 ms each make 9 ms.
    EXPECT_EQ(clock.Tick(), start + 9);
    const auto &calls = bench.Journal().Calls();
    // Counted from the end because earlier calls are in the journal too. An entry carries the time
    // at which its call began, so the third one has start + 6.
    EXPECT_EQ(calls[calls.size() - 3].tick, start);
    EXPECT_EQ(calls[calls.size() - 1].tick, start + 6);
}

TEST_F(BenchTest, JournalRecordsArgumentsAndWhatReadsDelivered) {
    // Removes the calls made before this point, so that the indexes below start at 0.
    bench.Journal().Clear();
    std::vector<Call> seen;
    bench.SetObserver([&seen](const Call &call) { seen.push_back(call); });

    const uint8_t pair[2] = {0x0C, 0x10};
    // Two bytes in one call make one journal entry.
    bench.WriteMemory(dut, 0x8014, 2, pair);
    uint8_t echo[2] = {};
    bench.ReadMemory(dut, 0x8014, 2, echo);
    bench.WriteRegister(dut, 0x9FFF, pair, 1, 1);
    bench.SwireCommand(dut, 0xB3, 1, 0xF00, 0, 0);
    bench.SetSwireMode(5);

    const auto &calls = bench.Journal().Calls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].op, Op::WriteMemory);
    EXPECT_EQ(calls[0].handle, dut);
    EXPECT_EQ(calls[0].address, 0x8014u);
    EXPECT_EQ(calls[0].length, 2u);
    EXPECT_EQ(calls[0].data, (std::vector<uint8_t>{0x0C, 0x10}));
    EXPECT_EQ(calls[1].op, Op::ReadMemory);
    EXPECT_EQ(calls[1].data, (std::vector<uint8_t>{0x0C, 0x10}));
    // The value field holds a different argument for each operation: the address space here, the
    // Swire command's 0xF00 next, and the mode for SetSwireMode.
    EXPECT_EQ(calls[2].value, 1u); // the register space
    EXPECT_EQ(calls[3].value, 0xF00u);
    EXPECT_EQ(calls[3].address, 0xB3u);
    EXPECT_EQ(calls[4].value, 5u);
    EXPECT_EQ(bench.BusMode(), 5u);
    EXPECT_EQ(bench.Journal().Count(Op::WriteMemory), 1u);
    EXPECT_EQ(bench.Journal().Of(Op::SwireCommand).at(0).address, 0xB3u);
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(OpName(seen[4].op), "SetSwireMode");
}

} // namespace
} // namespace kestran::sim::test
