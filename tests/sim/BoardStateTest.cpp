// What each simulated board is doing, one line per board.

#include "SimFixture.h"

#include "sim/BoardDescription.h"

#include <string>
#include <utility>
#include <vector>

namespace kestran::sim::test {
namespace {

// Checks the text a bench gives about its boards and how a chip profile becomes a board
// description. The parameterised cases write slots to the DUT, let simulated time pass and compare
// the first line of DescribeBoards. The bench test sets up the other boards as well and then
// detaches two of them. LinesOf cuts the text at its newlines, so a board is found by position:
// DUT, ID board, TX board, RX board. The last test needs no bench and calls DescribeChip on a
// profile filled in by hand.
std::vector<std::string> LinesOf(const std::string &text) {
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// One DUT scenario. The start flag comes last in the writes of a case because settings and
// commands take effect when it is written.
struct StateCase {
    std::string name;
    std::vector<std::pair<uint32_t, uint8_t>> writes; // to the DUT's block, in order
    uint32_t thenMs;                                  // time that passes afterwards
    // The complete expected line without its newline, so a change in any part of the wording fails
    // the case.
    std::string dutLine;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name for a
// parameter instead of a dump of its bytes.
void PrintTo(const StateCase &c, std::ostream *out) {
    *out << c.name;
}

class DutStateTest : public SimFixture, public ::testing::WithParamInterface<StateCase> {};

TEST_P(DutStateTest, DescribesWhatTheFirmwareRuns) {
    const StateCase &c = GetParam();
    for (const auto &[address, value] : c.writes)
        Write(dut, address, value);
    clock.Advance(c.thenMs);
    // The DUT's line comes first; at() throws if the text held no line at all.
    EXPECT_EQ(LinesOf(bench.DescribeBoards()).at(0), c.dutLine);
}

// Times are in milliseconds. A command is taken for 2 ms before its burst or sleep begins, and a
// packet takes 1.25 ms: 2 + 125 gives 125 / 1.25 = 100 packets, and 2 + 5000 gives 4000. A limited
// burst stops at 1000. Suspend with parameter 3 ends at 2 + 3000 = 3002, so 2002 ms remain after
// 1000; retention with parameter 1 is awake again at exactly 1002.
INSTANTIATE_TEST_SUITE_P(
    States, DutStateTest,
    ::testing::Values(
        StateCase{"FreshBoard", {}, 0, "DUT: idle; firmware PA off; flash ID FF FF"},
        StateCase{"Carrier",
                  {{kChannel, 2}, {kParameter, 5}, {kRfMode, 1}, {kCommand, 1}, {kStart, 1}},
                  0,
                  "DUT: carrier on 2402 MHz, power 5, mode 1; firmware PA off; flash ID FF FF"},
        StateCase{"CarrierDataHopping",
                  {{kCommand, 2}, {kHop, 1}, {kStart, 1}},
                  0,
                  "DUT: carrier with data on 2400 MHz, power 0, mode 0, hopping; firmware PA "
                  "off; flash ID FF FF"},
        StateCase{"CarrierDataOnOneChannel",
                  {{kChannel, 80}, {kCommand, 2}, {kHop, 0}, {kStart, 1}},
                  0,
                  "DUT: carrier with data on 2480 MHz, power 0, mode 0, one channel; firmware "
                  "PA off; flash ID FF FF"},
        StateCase{"LimitedBurstUnderWay",
                  {{kPacketCount, 1}, {kCommand, 4}, {kStart, 1}},
                  2 + 125,
                  "DUT: TX burst PRBS9, 1000 packets, 100 sent, on 2400 MHz, power 0, mode 0; "
                  "firmware PA off; flash ID FF FF"},
        StateCase{"LimitedBurstDone",
                  {{kPacketCount, 1}, {kCommand, 6}, {kStart, 1}},
                  5000,
                  "DUT: TX burst 0x0f, 1000 packets, 1000 sent, on 2400 MHz, power 0, mode 0; "
                  "firmware PA off; flash ID FF FF"},
        StateCase{"UnlimitedBurst",
                  {{kCommand, 5}, {kStart, 1}},
                  2 + 5000,
                  "DUT: TX burst 0x55, unlimited, 4000 sent, on 2400 MHz, power 0, mode 0; "
                  "firmware PA off; flash ID FF FF"},
        StateCase{"RxTest",
                  {{kChannel, 26}, {kRfMode, 2}, {kCommand, 3}, {kStart, 1}},
                  0,
                  "DUT: RX test on 2426 MHz, mode 2, 0 received; firmware PA off; flash ID FF FF"},
        StateCase{"DeepSleepOnAPin",
                  {{kParameter, 2}, {kCommand, 7}, {kStart, 1}},
                  10,
                  "DUT: deep sleep, wakes on IO pin 2; firmware PA off; flash ID FF FF"},
        StateCase{"SuspendOnTheTimer",
                  {{kParameter, 3}, {kCommand, 10}, {kStart, 1}},
                  1000,
                  "DUT: suspend, wakes by timer in 2002 ms; firmware PA off; flash ID FF FF"},
        StateCase{"RetentionAwakeAgain",
                  {{kParameter, 1}, {kCommand, 12}, {kStart, 1}},
                  1002,
                  "DUT: idle; firmware PA off; flash ID FF FF"},
        StateCase{"FirmwarePaPins",
                  {{kPa, 0x0C}, {kPa + 1, 0x10}, {kStart, 1}},
                  0,
                  "DUT: idle; firmware PA TX PB4, RX PC0; flash ID FF FF"}),
    [](const ::testing::TestParamInfo<StateCase> &info) { return info.param.name; });

using BenchStateTest = SimFixture;

TEST_F(BenchStateTest, DescribeBoardsGivesEveryBoardItsLine) {
    Write(rx, kCommand, 3);
    Write(rx, kStart, 1);
    Write(tx, kPacketCount, 1);
    Write(tx, kCommand, 4);
    Write(tx, kStart, 1);
    const uint8_t rxId[2] = {0x01, 0x00};
    bench.EraseFlashSector(idBoard, 0x1F7000);
    bench.WriteFlash(idBoard, 0x1F7000, rxId, 2);
    // 500 ms less the 2 ms start leaves 498 / 1.25 = 398.4, so 398 whole packets are sent. The RX
    // board reports the same number, which shows that its count follows the TX board's burst.
    clock.Advance(500);

    EXPECT_EQ(LinesOf(bench.DescribeBoards()),
              (std::vector<std::string>{
                  "DUT: idle; firmware PA off; flash ID FF FF",
                  "ID board: idle; firmware PA off; flash ID 01 00",
                  "PER TX board: TX burst PRBS9, 1000 packets, 398 sent, on 2400 MHz, power 0, "
                  "mode 0; firmware PA off; flash ID FF FF",
                  "PER RX board: RX test on 2400 MHz, mode 0, 398 received; firmware PA off; "
                  "flash ID FF FF",
              }));

    // A detached board keeps its place in the text, so index 3 is still the RX board after the
    // DUT's line has changed too.
    bench.SetUsbTargetAttached(link::kPerRxIndex, false);
    bench.SetAdapterAttached(false);
    const std::vector<std::string> lines = LinesOf(bench.DescribeBoards());
    EXPECT_EQ(lines.at(0), "DUT: not attached");
    EXPECT_EQ(lines.at(3), "PER RX board: not attached");
}

TEST(DescribeChipTest, TakesThePinRegistersAndTheListSizesOfAProfile) {
    profiles::CHIP_S chip;
    chip.swire_laddr = 2;
    chip.GPIO_CNT = 2;
    // The address texts are hex without a prefix. Pin 0 supplies the four expected registers; pin
    // 1 repeats two of them, which the set merges.
    chip.pins[0] = {"PA0", {"800586", 0}, {"800582", 0}, {"800581", 0}, {"800583", 0}};
    chip.pins[1] = {"PA1", {"800586", 1}, {"", 1}, {"Default", 1}, {"800583", 1}};
    chip.pins[2] = {"PA2", {"900000", 2}, {"900001", 2}, {"900002", 2}, {"900003", 2}};
    chip.power_levels.cnt = 8;
    chip.rf_modes.cnt = 4;
    // A negative list size must come out as 0 pins, not wrap round to a huge unsigned count.
    chip.wake_up_io_cnt = -3;

    const BoardDescription board = DescribeChip(chip);

    EXPECT_EQ(board.linkVariant, 2);
    // The checks below dereference the optional, so the test has to stop here if it is empty.
    ASSERT_TRUE(board.resources.has_value());
    // Pin 2 lies beyond GPIO_CNT; texts that are no hex address give no register.
    EXPECT_EQ(board.resources->gpioRegisters,
              (std::set<uint32_t>{0x800581, 0x800582, 0x800583, 0x800586}));
    EXPECT_EQ(board.resources->powerLevels, 8u);
    EXPECT_EQ(board.resources->rfModes, 4u);
    EXPECT_EQ(board.resources->wakeUpPins, 0u);
}

} // namespace
} // namespace kestran::sim::test
