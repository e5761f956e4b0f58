// NOR flash behind the adapter's flash operations: 4 KiB erase, programming only clears bits.

#include "SimFixture.h"

#include "log/LogBlocks.h"
#include "log/LogSink.h"
#include "per/IdBurning.h"

#include <array>
#include <string>
#include <vector>

namespace kestran::sim::test {
namespace {

// Checks the flash model: an erase sets a 4 KiB sector to 0xFF, programming can only turn ones
// into zeros, and boards do not share their flash. Program and ReadBack go through the ID board's
// handle as the core does, while SetFlashByte and FlashByte reach a board's flash directly by
// target. Two fault switches imitate a failed erase and a byte that will not program, and one test
// runs the core's ID burning against the first. The address used throughout is the start of a
// sector.
constexpr uint32_t kId = 0x1F7000;

class FlashTest : public SimFixture {
protected:
    void Program(uint32_t address, std::array<uint8_t, 2> bytes) {
        bench.WriteFlash(idBoard, address, bytes.data(), 2);
    }
    std::array<uint8_t, 2> ReadBack(uint32_t address) {
        // The marker differs from erased and from cleared flash, so a read that delivered nothing
        // would show.
        std::array<uint8_t, 2> bytes = {0x5A, 0x5A};
        bench.ReadFlash(idBoard, address, bytes.data(), 2);
        return bytes;
    }
};

TEST_F(FlashTest, UntouchedFlashReadsErased) {
    EXPECT_EQ(ReadBack(kId), (std::array<uint8_t, 2>{0xFF, 0xFF}));
}

TEST_F(FlashTest, EraseSetsTheWholeSectorAndOnlyItTo0xFF) {
    // The first and last addresses lie just outside the sector, at the end of the previous one and
    // the start of the next.
    for (uint32_t address : {kId - 1, kId, kId + 0x7FF, kId + 0xFFF, kId + 0x1000})
        bench.SetFlashByte(Target::IdBoard, address, 0x12);
    // The address is rounded down to its sector: 0x1F7010 erases from 0x1F7000.
    bench.EraseFlashSector(idBoard, kId + 0x10); // any address in the sector
    EXPECT_EQ(bench.FlashByte(Target::IdBoard, kId - 1), 0x12);
    EXPECT_EQ(bench.FlashByte(Target::IdBoard, kId), 0xFF);
    EXPECT_EQ(bench.FlashByte(Target::IdBoard, kId + 0x7FF), 0xFF);
    EXPECT_EQ(bench.FlashByte(Target::IdBoard, kId + 0xFFF), 0xFF);
    EXPECT_EQ(bench.FlashByte(Target::IdBoard, kId + 0x1000), 0x12);
}

TEST_F(FlashTest, ProgrammingOnlyClearsBits) {
    Program(kId, {0xF0, 0x01});
    EXPECT_EQ(ReadBack(kId), (std::array<uint8_t, 2>{0xF0, 0x01}));
    Program(kId, {0x0F, 0xFF}); // an RX ID over a TX ID without an erase
    // Old and new bits are combined with AND: 0xF0 & 0x0F = 0x00 and 0x01 & 0xFF = 0x01. This is
    // why a new ID needs an erase first.
    EXPECT_EQ(ReadBack(kId), (std::array<uint8_t, 2>{0x00, 0x01}));
    bench.EraseFlashSector(idBoard, kId);
    Program(kId, {0x0F, 0xFF});
    EXPECT_EQ(ReadBack(kId), (std::array<uint8_t, 2>{0x0F, 0xFF}));
}

TEST_F(FlashTest, AFailedEraseLeavesTheSectorReading00EvenWhenItWasBlank) {
    bench.SetEraseFails(true);
    // The blank case must come first, since the failed erase leaves the sector at 0x00 for the
    // second pass.
    for (const bool blank : {true, false}) {
        SCOPED_TRACE(blank);
        if (!blank)
            bench.SetFlashByte(Target::IdBoard, kId, 0x5A);
        bench.EraseFlashSector(idBoard, kId + 0x10);
        EXPECT_EQ(ReadBack(kId), (std::array<uint8_t, 2>{0x00, 0x00}));
        EXPECT_EQ(bench.FlashByte(Target::IdBoard, kId + 0xFFF), 0x00);
        EXPECT_EQ(bench.FlashByte(Target::IdBoard, kId + 0x1000), 0xFF); // the next sector
    }
}

TEST_F(FlashTest, IdBurningOnAFreshBoardShowsTheFailedErase) {
    bench.SetEraseFails(true);
    for (const per::BoardId id : {per::BoardId::Tx, per::BoardId::Rx}) {
        log::LineLog log;
        per::IdBurning({bench, clock}, log, id);
        const std::string banner(log::kBanner);
        // The iterator arithmetic below needs at least three lines.
        ASSERT_GE(log.Lines().size(), 3u);
        EXPECT_EQ(std::vector(log.Lines().end() - 3, log.Lines().end()),
                  (std::vector<std::string>{banner, "@ Erase Error ", banner}));
    }
    // With either ID, burning stops at the failed erase and never gets as far as programming.
    EXPECT_EQ(bench.Journal().Count(Op::WriteFlash), 0u);
}

TEST_F(FlashTest, AByteThatWillNotProgramKeepsItsErasedValue) {
    bench.SetFlashByteFails(kId + 1);
    Program(kId, {0x01, 0x00});
    // The fault affects a single address: its neighbour in the same write is programmed normally.
    EXPECT_EQ(ReadBack(kId), (std::array<uint8_t, 2>{0x01, 0xFF}));
}

TEST_F(FlashTest, EachBoardHasItsOwnFlash) {
    Program(kId, {0x00, 0x00});
    EXPECT_EQ(bench.FlashByte(Target::PerTx, kId), 0xFF);
    EXPECT_EQ(bench.FlashByte(Target::IdBoard, kId), 0x00);
}

} // namespace
} // namespace kestran::sim::test
