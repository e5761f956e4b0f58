/*
 * Runs the ID burning command on a simulated bench and checks three things against each other: the
 * returned outcome, the exact log, and what the bench's flash and call journal show. The command
 * opens the USB target, erases the sector, checks that it reads erased, writes two ID bytes and
 * reads them back. A step that fails ends this path early, so the tests tell the failures apart by
 * the blocks logged up to that point. Clock, bench and log come from the fixture and are shared by
 * the cases inside one test.
 */
#include "per/IdBurning.h"

#include "PerFixture.h"
#include "support/LosingAdapter.h"

namespace kestran::per {
namespace {

constexpr uint32_t kId = 0x1F7000;

class IdBurningTest : public PerFixture {
protected:
    // Runs the command on the fixture's own bench. The test that loses calls has to put an adapter
    // in between, so it calls IdBurning directly.
    link::Outcome Burn(BoardId id) { return IdBurning(link::Bench{bench, clock}, log, id); }
    // Looks into the simulated flash itself, so that a check does not rest on what the command
    // logged about it.
    uint8_t Flash(uint32_t address) const { return bench.FlashByte(sim::Target::IdBoard, address); }
};

TEST_F(IdBurningTest, FreshBoardTakesTheIdAndReportsEachByte) {
    struct Case {
        BoardId id;
        std::string word;
        uint8_t first;
    };
    const Case cases[] = {{BoardId::Tx, "TX", 0x00}, {BoardId::Rx, "RX", 0x01}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word);
        // Only the log is reset between the cases. The RX case finds the 0x00 that the TX case
        // burned, and programming flash cannot turn a 0 bit back into 1, so its 0x01 depends on
        // the erase.
        log.Clear();
        EXPECT_EQ(Burn(c.id), kCarriedOut);

        const std::string firstHex = c.first == 0 ? "00" : "01";
        const Lines expected = Join({
            Block("@ USB OK "),
            Block("@ Burning " + c.word + " ID "),
            Block("@ Erase flash ,the size is 4K "),
            {std::string(log::kBanner), "@ Flash Address is 0x1F7000",
             "@ OK,the value is :0x" + firstHex, "@ Flash Address is 0x1F7001",
             "@ OK,the value is :0x00", std::string(log::kBanner)},
            Block("@ Burning " + c.word + " ID OK "),
        });
        EXPECT_EQ(log.Lines(), expected);
        EXPECT_EQ(Flash(kId), c.first);
        EXPECT_EQ(Flash(kId + 1), 0x00);
    }
}

TEST_F(IdBurningTest, ErasesAndWaitsASecondBeforeTheErasedCheck) {
    bench.SetCallCost(0); // the times below are the command's own waits
    Burn(BoardId::Rx);

    const auto erase = bench.Journal().Of(sim::Op::EraseFlashSector);
    const auto reads = bench.Journal().Of(sim::Op::ReadFlash);
    const auto writes = bench.Journal().Of(sim::Op::WriteFlash);
    ASSERT_EQ(erase.size(), 1u);
    // The first read is the erased check, the second the read-back after the write; the tick
    // checks below rely on that order.
    ASSERT_EQ(reads.size(), 2u);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(erase[0].address, kId);
    EXPECT_GE(reads[0].tick - erase[0].tick, 1000u);
    EXPECT_EQ(writes[0].address, kId);
    EXPECT_EQ(writes[0].data, (std::vector<uint8_t>{0x01, 0x00}));
    EXPECT_EQ(reads[1].tick, writes[0].tick); // read back at once
}

TEST_F(IdBurningTest, RxIdIsOverwrittenByTxIdAndTheSectorIsErased) {
    Burn(BoardId::Rx);
    // This byte lies in the same 4K sector but outside the two ID bytes. Going from 0x01 to 0x00
    // only clears a bit, which flash can do without an erase, so 0xFF here is what proves the
    // erase.
    bench.SetFlashByte(sim::Target::IdBoard, kId + 0x800, 0x12);
    log.Clear();
    Burn(BoardId::Tx);

    EXPECT_EQ(Flash(kId), 0x00);
    EXPECT_EQ(Flash(kId + 1), 0x00);
    EXPECT_EQ(Flash(kId + 0x800), 0xFF);
    // A block ends in a banner, so its text is the last line but one.
    EXPECT_EQ(log.Lines()[log.Lines().size() - 2], "@ Burning TX ID OK ");
}

TEST_F(IdBurningTest, ByteThatWillNotProgramIsReportedAndTheOtherStillChecked) {
    // The second ID byte stays at the erased 0xFF while 0x00 was written, so the report gives both
    // values. The first byte is still reported as good.
    bench.SetFlashByteFails(kId + 1);
    EXPECT_EQ(Burn(BoardId::Rx), Failed(Failure::IdMismatch));

    const Lines &lines = log.Lines();
    // Skips the USB, burning and erase blocks, three lines each, so the report starts at index 9.
    const Lines report(lines.begin() + 9, lines.end());
    const Lines expected = Join({
        {std::string(log::kBanner), "@ Flash Address is 0x1F7000", "@ OK,the value is :0x01",
         "@ Flash Address is 0x1F7001", "@ ERROR:write flash value is :0x :0x00",
         "@ ERROR:read flash value is :0x :0xFF", std::string(log::kBanner)},
        Block("@ Burning RX ID ERROR "),
    });
    EXPECT_EQ(report, expected);
}

TEST_F(IdBurningTest, SectorThatDoesNotReadErasedIsNotWritten) {
    struct Case {
        std::string name;
        bool eraseFails;
        bool readsDeliverNothing;
    };
    const Case cases[] = {{"erase fails", true, false},
                          // The erased-check buffer starts as 0x00, never as erased flash.
                          {"reads deliver nothing", false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        bench.Journal().Clear();
        // Puts a burned ID back before each case. With a failing erase the check then reads 0x01
        // and not 0xFF, and the command must stop before it writes.
        bench.SetFlashByte(sim::Target::IdBoard, kId, 0x01);
        bench.SetEraseFails(c.eraseFails);
        bench.SetReadsDeliverNothing(c.readsDeliverNothing);
        EXPECT_EQ(Burn(BoardId::Tx), Failed(Failure::EraseError));

        EXPECT_EQ(log.Lines(),
                  Join({Block("@ USB OK "), Block("@ Burning TX ID "),
                        Block("@ Erase flash ,the size is 4K "), Block("@ Erase Error ")}));
        EXPECT_EQ(bench.Journal().Count(sim::Op::WriteFlash), 0u);
        bench.SetEraseFails(false);
        bench.SetReadsDeliverNothing(false);
    }
}

TEST_F(IdBurningTest, NoBoardGivesOneBlockAndNoOtherCall) {
    bench.SetCallCost(0); // the times below are the command's own waits
    bench.SetUsbTargetAttached(link::kAdapterIndex, false);
    EXPECT_EQ(Burn(BoardId::Tx), Failed(Failure::NoUsbDevice));

    EXPECT_EQ(log.Lines(), Block("@ No USB Device "));
    // The failed open is the only call, and the clock stays at 0, so the command returns before
    // its wait for the erase.
    ASSERT_EQ(bench.Journal().Calls().size(), 1u);
    EXPECT_EQ(bench.Journal().Calls()[0].op, sim::Op::OpenUsbTarget);
    EXPECT_EQ(bench.Journal().Calls()[0].value, link::kAdapterIndex);
    EXPECT_EQ(clock.Tick(), 0u);
}

// A read that did not act proves no erase, and shows no byte: the flash was not read.
TEST_F(IdBurningTest, AReadThatDoesNotActShowsNoByte) {
    const Lines head = Join(
        {Block("@ USB OK "), Block("@ Burning RX ID "), Block("@ Erase flash ,the size is 4K ")});
    struct Case {
        const char *name;
        size_t answered; // open 1, erase 2, erased check 3, write 4, read-back 5
        Lines log;
        Failure why;
    };
    const Case cases[] = {
        {"erased check", 2, Join({head, Block("@ Erase Error ")}), Failure::EraseError},
        {"read-back", 4,
         Join({head, Block("@ ERROR:read flash failed"), Block("@ Burning RX ID ERROR ")}),
         Failure::CallFailed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        // The adapter lets the first `answered` calls through and loses the next one. With 2, the
        // open and the erase act and the erased check is lost; with 4, the write has been made and
        // the read-back is lost.
        testsupport::LosingAdapter lost(bench, c.answered);

        EXPECT_EQ(IdBurning(link::Bench{lost, clock}, log, BoardId::Rx), Failed(c.why));

        EXPECT_EQ(log.Lines(), c.log);
    }
}

} // namespace
} // namespace kestran::per
