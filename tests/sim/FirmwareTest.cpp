// The test firmware's command block: start slot, settings, RX test, reset, RSSI, sleep.

#include "SimFixture.h"

#include "sim/Board.h"

namespace kestran::sim::test {
namespace {

using FirmwareTest = SimFixture;

// Drives the firmware through its command block: slots are written, Run sends a code and the start
// flag, the clock is advanced, and the result is read from the bus or from the model. The activity
// changes as soon as the flag is written, but the start slot stays busy for 2 ms by default, and
// bursts and sleeps are timed from the end of that period. Settings wait in the block until a
// start takes them. The reset byte and waking from deep sleep clear the block, while suspend and
// retention keep it.
TEST_F(FirmwareTest, StartSlotReadsBusyWhileTheCommandIsTakenThenZero) {
    Run(dut, 1);
    EXPECT_EQ(Read(dut, kStart), 1);
    clock.Advance(1);
    EXPECT_EQ(Read(dut, kStart), 1);
    EXPECT_EQ(bench.BoardOf(Target::SwireDut).Fw().CurrentActivity(), Activity::Carrier);
    clock.Advance(1);
    EXPECT_EQ(Read(dut, kStart), 0);
}

TEST_F(FirmwareTest, BusyTimeIsConfigurableAndAStuckStartNeverClears) {
    bench.SetBusyMilliseconds(50);
    Run(dut, 2);
    // One millisecond short of the configured 50, to pin down the exact moment at which the slot
    // clears.
    clock.Advance(49);
    EXPECT_EQ(Read(dut, kStart), 1);
    clock.Advance(1);
    EXPECT_EQ(Read(dut, kStart), 0);

    // Set after the slot has already read 0; it reads busy again and stays so however much time
    // passes.
    bench.SetStartStuckBusy(true);
    clock.Advance(10000);
    EXPECT_NE(Read(dut, kStart), 0);
}

TEST_F(FirmwareTest, SettingsTakeEffectOnStartAndRerunTheCommandInTheBlock) {
    const Firmware &firmware = bench.BoardOf(Target::SwireDut).Fw();
    Run(dut, 4);
    Write(dut, kChannel, 80);
    // Taken holds what the last start took over, not what the block contains now.
    EXPECT_EQ(firmware.Taken().channel, 0);
    EXPECT_EQ(Read(dut, kChannel), 80); // a plain RAM byte meanwhile

    // No code is written again: the start finds 4 still in the block and reruns it with the new
    // channel.
    Write(dut, kStart, 1);
    EXPECT_EQ(firmware.Taken().channel, 80);
    EXPECT_EQ(firmware.Taken().command, 4);
    EXPECT_EQ(firmware.CurrentActivity(), Activity::Transmitting);
}

TEST_F(FirmwareTest, TxBurstsArePacedAtOnePacketPer1250Microseconds) {
    struct Case {
        uint8_t packetCount;
        uint32_t after;
        uint64_t sent;
    };
    // The 2 ms are the busy time. 125 ms at 1.25 ms a packet give 100 packets, and 1250 ms give
    // exactly 1000. After 5000 ms the limited burst (count byte 1) stays at 1000, while the
    // unlimited one (0) reaches 4000. The count begins anew with each start, so the cases need no
    // reset.
    for (const Case &c : {Case{1, 2 + 125, 100}, Case{1, 2 + 1250, 1000}, Case{1, 2 + 5000, 1000},
                          Case{0, 2 + 5000, 4000}}) {
        SCOPED_TRACE(c.after);
        Write(dut, kPacketCount, c.packetCount);
        Run(dut, 5);
        clock.Advance(c.after);
        EXPECT_EQ(bench.PacketsSent(Target::SwireDut), c.sent);
    }
}

TEST_F(FirmwareTest, RxTestStartsTheCountFromZero) {
    // 266 does not fit in one byte, so the read also has to combine the bytes of the count
    // correctly.
    bench.SetRxCount(Target::SwireDut, 266);
    EXPECT_EQ(ReadCount(dut), 266);
    Run(dut, 3);
    EXPECT_EQ(ReadCount(dut), 0);
    EXPECT_EQ(bench.BoardOf(Target::SwireDut).Fw().CurrentActivity(), Activity::Receiving);
}

TEST_F(FirmwareTest, RxCountReadsLittleEndianAtEveryFamilyBase) {
    struct Case {
        int32_t family;
        uint32_t countAddress;
    };
    // The count lies at offset 0x0C from the family's base. As a 32-bit number -2 is 0xFFFFFFFE,
    // so the lowest byte, 0xFE, comes first.
    for (const Case &c : {Case{0, 0x800c}, Case{1, 0x4000c}, Case{2, 0xC000000C}}) {
        bench.SetDutLinkVariant(c.family);
        bench.SetRxCount(Target::SwireDut, -2);
        uint8_t bytes[4] = {};
        bench.ReadMemory(dut, c.countAddress, 4, bytes);
        EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4),
                  (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF}));
    }
}

TEST_F(FirmwareTest, CommandBlockFollowsTheChipFamily) {
    bench.SetDutLinkVariant(2);
    {
        ExpectViolations unmapped(ViolationKind::UnmappedAddress);
        Run(dut, 1); // nothing of this chip lives at 0x8000
        // Two violations, one for the code and one for the start flag. The inner scope ends the
        // expectation, so it does not cover the writes to the right block below.
        EXPECT_EQ(unmapped.Seen().size(), 2u);
    }
    EXPECT_EQ(bench.BoardOf(Target::SwireDut).Fw().CurrentActivity(), Activity::Idle);
    Write(dut, 0xC0000007, 1);
    Write(dut, 0xC0000006, 1);
    EXPECT_EQ(bench.BoardOf(Target::SwireDut).Fw().CurrentActivity(), Activity::Carrier);
}

TEST_F(FirmwareTest, RssiSlotReportsTheConfiguredValue) {
    // A signed byte in two's complement: 256 - 60 = 196 = 0xC4. The lowest value it can hold,
    // -128, gives 0x80.
    EXPECT_EQ(Read(dut, kRssi), 0xC4); // -60 dBm
    bench.SetRssi(-128);
    EXPECT_EQ(Read(dut, kRssi), 0x80);
}

TEST_F(FirmwareTest, ResetByteAt0x6FStopsTheTestAndClearsTheBlock) {
    Write(dut, kChannel, 2);
    Run(dut, 3);
    {
        ExpectViolations notTheResetByte(ViolationKind::ValueOutOfRange);
        Write(dut, 0x6F, 0x21);
    }
    // The wrong reset value changed nothing; the RX test's code is still in the block.
    EXPECT_EQ(Read(dut, kCommand), 3);

    Write(dut, 0x6F, 0x20);
    EXPECT_EQ(Read(dut, kCommand), 0);
    EXPECT_EQ(Read(dut, kChannel), 0);
    EXPECT_EQ(bench.BoardOf(Target::SwireDut).Fw().CurrentActivity(), Activity::Idle);
}

TEST_F(FirmwareTest, AddressZeroOfAUsbTargetReads0x1F) {
    EXPECT_EQ(Read(tx, 0), 0x1F);
    EXPECT_EQ(Read(rx, 0), 0x1F);
    EXPECT_EQ(Read(idBoard, 0), 0x1F);
    ExpectViolations noProbeByte(ViolationKind::UnmappedAddress); // behind the EVK
    // The unmapped read is still answered, with 0x00, and does not leave the 0xA5 of a read that
    // delivers nothing.
    EXPECT_EQ(Read(dut, 0), 0x00);
}

TEST_F(FirmwareTest, GpioRegisterBytesArePlainRam) {
    Write(dut, kGpioRegister, 0x0F);
    EXPECT_EQ(Read(dut, kGpioRegister), 0x0F);
    EXPECT_EQ(bench.Peek(Target::SwireDut, kGpioRegister), 0x0F);
}

TEST_F(FirmwareTest, TimerWakeUpComesAfterTheParameterSeconds) {
    Write(dut, kParameter, 3);
    Run(dut, 10);                                   // suspend, timer wake-up
    EXPECT_FALSE(bench.IsAsleep(Target::SwireDut)); // still taking the command
    clock.Advance(2);
    EXPECT_TRUE(bench.IsAsleep(Target::SwireDut));
    EXPECT_EQ(Read(dut, kCommand), 0xA5); // no answer on the bus

    // Sleep began at 2 ms and lasts 3 * 1000 ms. This step reaches 3001, the last millisecond
    // asleep, and the next one wakes the DUT at 3002.
    clock.Advance(2999);
    EXPECT_TRUE(bench.IsAsleep(Target::SwireDut));
    clock.Advance(1);
    EXPECT_FALSE(bench.IsAsleep(Target::SwireDut));
    EXPECT_EQ(Read(dut, kCommand), 10); // suspend keeps the block
}

TEST_F(FirmwareTest, IoWakeUpOnlyWhenThePinMoves) {
    struct Case {
        uint8_t code;
        uint8_t commandAfterWake; // deep sleep reboots the firmware
    };
    // The three codes are the IO wake-up forms of deep sleep, suspend and retention. After deep
    // sleep the command slot reads 0; the other two keep their code.
    for (const Case &c : {Case{7, 0}, Case{9, 9}, Case{11, 11}}) {
        SCOPED_TRACE(int{c.code});
        Run(dut, c.code);
        // A minute without a pin change, to show that time alone does not end these sleeps.
        clock.Advance(60000);
        EXPECT_TRUE(bench.IsAsleep(Target::SwireDut));
        bench.WakeByIo(Target::SwireDut);
        EXPECT_FALSE(bench.IsAsleep(Target::SwireDut));
        EXPECT_EQ(Read(dut, kCommand), c.commandAfterWake);
    }
}

TEST_F(FirmwareTest, WritesThenStartOfASleepCommandAllLand) {
    // What a sleep command does: parameter and code read back, then the start flag.
    Write(dut, kParameter, 0x2C);
    EXPECT_EQ(Read(dut, kParameter), 0x2C);
    Write(dut, kCommand, 12);
    EXPECT_EQ(Read(dut, kCommand), 12);
    Write(dut, kStart, 1);
    // Just enough to pass the busy time. The timer is set to 0x2C = 44 seconds, so the DUT is
    // certainly still asleep at the checks below.
    clock.Advance(2);
    const auto sleep = bench.BoardOf(Target::SwireDut).Fw().Sleeping();
    ASSERT_TRUE(sleep.has_value());
    EXPECT_EQ(sleep->kind, SleepKind::DeepRetention);
    EXPECT_EQ(sleep->source, WakeSource::Timer);
    EXPECT_TRUE(bench.IsAsleep(Target::SwireDut));
}

} // namespace
} // namespace kestran::sim::test
