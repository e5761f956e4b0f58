// Each board's own memory map: what it has, what is read-only or write-only, what it lacks.

#include "SimFixture.h"

#include "sim/Board.h"

#include <optional>
#include <string>

namespace kestran::sim::test {
namespace {

using Kind = ViolationKind;

// Drives one-byte bus accesses at the fixture's boards and holds each one's violations against
// what its table row expects. Check runs a row; the tests supply the tables or, where a whole
// access or the kept data matters, call the bench directly. LastViolations reads the journal's
// latest call, so it must be asked before another bus call is made.
class MemoryMapTest : public SimFixture {
protected:
    struct Access {
        std::string name;
        link::Handle board;
        bool write;
        uint32_t address;
        // Empty means the access must raise no violation at all.
        std::optional<Kind> violation;
    };

    void Check(const Access &a) {
        SCOPED_TRACE(a.name);
        // The scope needs a name: a temporary would end before the access, and the violation would
        // then count as undeclared and fail the test.
        const auto expected = ExpectViolations::Maybe(a.violation);
        if (a.write)
            Write(a.board, a.address, 0x01);
        else
            Read(a.board, a.address);
        EXPECT_EQ(LastViolations(), Kinds(a.violation));
    }
};

// The rows sit on the edges of the slots. The RX count fills 0x800C to 0x800F, so offset 3 reads
// and offset 4 is a gap; the PA slot has two bytes, so offset 2 is past it. Address 0 is a
// readable probe byte on the USB boards, while the DUT behind the EVK has nothing there.
TEST_F(MemoryMapTest, DeclaredBoardHasItsBlockResetRegisterProbeByteAndRegistersOnly) {
    const Access accesses[] = {
        {"RSSI read", dut, false, kRssi, {}},
        {"RSSI written", dut, true, kRssi, Kind::WrongAccess},
        {"RX count's top byte read", dut, false, kRxCount + 3, {}},
        {"RX count written", dut, true, kRxCount, Kind::WrongAccess},
        {"PA slot's second byte", dut, true, kPa + 1, {}},
        {"start slot read", dut, false, kStart, {}},
        {"block base", dut, false, 0x8000, Kind::UnmappedAddress},
        {"just before the RSSI slot", dut, true, kRssi - 1, Kind::UnmappedAddress},
        {"gap after the RX count", dut, true, kRxCount + 4, Kind::UnmappedAddress},
        {"just past the PA slot", dut, true, kPa + 2, Kind::UnmappedAddress},
        {"another family's command slot", dut, true, 0x40007, Kind::UnmappedAddress},
        {"reset register read", dut, false, 0x6F, Kind::WrongAccess},
        {"declared register written", dut, true, kGpioRegister, {}},
        {"declared register read", dut, false, kGpioRegister, {}},
        {"undeclared register", dut, true, kGpioRegister + 1, Kind::UnmappedAddress},
        {"address 0 behind the EVK", dut, false, 0, Kind::UnmappedAddress},
        {"probe byte of a USB board", tx, false, 0, {}},
        {"probe byte written", rx, true, 0, Kind::WrongAccess},
        {"a USB board's command slot", idBoard, true, kCommand, {}},
    };
    for (const Access &a : accesses)
        Check(a);
}

// With no registers declared the bench can't tell a wrong register from a right one, so 0x800583
// passes. The command blocks of the other families and the gaps in the board's own block are still
// refused.
TEST_F(MemoryMapTest, BoardOfUnknownTypeTakesAnyAddressOutsideEveryBlockForARegister) {
    bench.SetChipUnderTest(1); // family 1, resources not declared
    const Access accesses[] = {
        {"its own command slot", dut, true, 0x40007, {}},
        {"a register", dut, true, 0x800583, {}},
        {"address 0 behind the EVK", dut, false, 0, {}},
        {"the 0x8000 block", dut, true, kCommand, Kind::UnmappedAddress},
        {"the 0xC0000000 block", dut, false, 0xC0000015, Kind::UnmappedAddress},
        {"its own gap", dut, true, 0x40010, Kind::UnmappedAddress},
        {"reset register read", tx, false, 0x6F, Kind::WrongAccess},
    };
    for (const Access &a : accesses)
        Check(a);
}

TEST_F(MemoryMapTest, UnmappedBytesAreKeptWhileReadOnlyWritesAreDropped) {
    // One scope covers repeated violations of both kinds, and each kind has to occur at least
    // once.
    ExpectViolations expected{Kind::UnmappedAddress, Kind::WrongAccess};
    Write(dut, 0x40007, 0x5A);
    EXPECT_EQ(Read(dut, 0x40007), 0x5A); // the bus does not know what lives there
    // A count of 7 makes the dropped write visible: had the zero been stored, ReadCount would give
    // 0.
    bench.SetRxCount(Target::SwireDut, 7);
    Write(dut, kRxCount, 0x00);
    Write(dut, kRssi, 0x00);
    EXPECT_EQ(ReadCount(dut), 7);
    EXPECT_EQ(Read(dut, kRssi), static_cast<uint8_t>(kDefaultRssiDbm));
    Write(rx, 0, 0x00);
    EXPECT_EQ(Read(rx, 0), 0x1F);
}

TEST_F(MemoryMapTest, EveryByteOfAnAccessIsChecked) {
    ExpectViolations unmapped(Kind::UnmappedAddress);
    uint8_t bytes[4] = {};
    bench.ReadMemory(dut, 0x8000, 4, bytes);       // four bytes before the RSSI slot
    // Starts at 0x800E: two bytes belong to the count, and 0x8010 and 0x8011 do not. With the four
    // from 0x8000 that makes six violations, the last at kRxCount + 5.
    bench.ReadMemory(dut, kRxCount + 2, 4, bytes); // the count's top half, then the gap
    EXPECT_EQ(unmapped.Seen().size(), 6u);
    EXPECT_EQ(unmapped.Seen().back().address, kRxCount + 5);
}

// Two mebibytes end at 0x1FFFFF. Unlike bus memory, a flash access out of range gives one
// violation for the whole call, not one for each byte. The row at 0xFFFFFFFF guards against
// wrap-around: address plus length is 1 in 32 bits, which would look like a range inside the
// flash.
TEST_F(MemoryMapTest, FlashHoldsTwoMebibytes) {
    struct Case {
        std::string name;
        uint32_t address;
        uint32_t length;
        std::optional<Kind> violation;
    } cases[] = {
        {"the ID", 0x1F7000, 2, {}},
        {"the last two bytes", 0x1FFFFE, 2, {}},
        {"across the end", 0x1FFFFF, 2, Kind::UnmappedAddress},
        {"past the end", 0x200000, 1, Kind::UnmappedAddress},
        {"at the top of the address space", 0xFFFFFFFF, 2, Kind::UnmappedAddress},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto expected = ExpectViolations::Maybe(c.violation);
        uint8_t bytes[2] = {0xAA, 0xBB};
        bench.WriteFlash(idBoard, c.address, bytes, c.length);
        EXPECT_EQ(LastViolations(), Kinds(c.violation));
        bench.ReadFlash(idBoard, c.address, bytes, c.length);
        EXPECT_EQ(LastViolations(), Kinds(c.violation));
    }
    bench.EraseFlashSector(idBoard, 0x1FF000);
    EXPECT_EQ(LastViolations(), Kinds({}));
    // Opened only after the erase at 0x1FF000, so that erase has no scope to hide behind.
    ExpectViolations beyond(Kind::UnmappedAddress);
    bench.EraseFlashSector(idBoard, 0x200000);
    EXPECT_EQ(LastViolations(), Kinds(Kind::UnmappedAddress));
}

} // namespace
} // namespace kestran::sim::test
