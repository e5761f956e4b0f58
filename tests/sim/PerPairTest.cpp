// The PER pair: the TX board's 1000-packet burst reaches the RX board over time.

#include "SimFixture.h"
#include "sim/PacketLoss.h"

#include <vector>

namespace kestran::sim::test {
namespace {

class PerPairTest : public SimFixture {
protected:
    // One cycle start as the PER run makes it: RX board into its RX test, then the burst.
    void StartCycle() {
        Write(rx, kCommand, 4);
        clock.Sleep(300);
        Run(rx, 3);
        Write(tx, kPacketCount, 1);
        Run(tx, 4);
    }
    // The RX count at each of `ticks` meter ticks 500 ms apart.
    std::vector<int32_t> Meter(int ticks) {
        std::vector<int32_t> counts;
        for (int i = 0; i < ticks; ++i) {
            clock.Advance(500);
            counts.push_back(ReadCount(rx));
        }
        return counts;
    }
    std::vector<int32_t> LossyCycles(double rate, uint32_t seed) {
        bench.SetPerLossRate(rate);
        bench.SetPerSeed(seed);
        StartCycle();
        std::vector<int32_t> counts = Meter(4);
        StartCycle();
        const std::vector<int32_t> second = Meter(4);
        counts.insert(counts.end(), second.begin(), second.end());
        return counts;
    }
};

TEST_F(PerPairTest, ABurstWithoutLossIsCountedAsItGoes) {
    StartCycle();
    // Both boards take their start 2 ms after it; a tick comes every 500 ms.
    EXPECT_EQ(Meter(4), (std::vector<int32_t>{398, 798, 1000, 1000}));
}

TEST_F(PerPairTest, LossFollowsTheRateAndRisesAcrossTicks) {
    const std::vector<int32_t> counts = LossyCycles(0.05, 7);
    for (size_t cycle : {0u, 4u}) {
        EXPECT_LT(counts[cycle], counts[cycle + 1]);
        EXPECT_LT(counts[cycle + 1], counts[cycle + 2]);
        EXPECT_EQ(counts[cycle + 2], counts[cycle + 3]);
        EXPECT_GT(counts[cycle + 3], 900);
        EXPECT_LT(counts[cycle + 3], 1000);
    }
}

TEST(PerPairSeedTest, TheSameSeedLosesTheSamePackets) {
    const auto run = [](uint32_t seed) {
        struct Bench : PerPairTest {
            void TestBody() override {}
            std::vector<int32_t> Counts(uint32_t seed) { return LossyCycles(0.3, seed); }
        } bench;
        return bench.Counts(seed);
    };
    EXPECT_EQ(run(11), run(11));
    EXPECT_NE(run(11), run(12));
}

// A long listen's losses are counted a period of the pattern at a time: the same count as
// packet by packet, wherever the range begins and ends.
TEST(PacketLossTest, ARangeLosesWhatItsPacketsLoseOneByOne) {
    struct Range {
        uint64_t first;
        uint64_t end;
    };
    for (const Range range :
         {Range{0, 1000}, Range{5, 3 * kLossPeriod + 17},
          Range{kLossPeriod - 3, 5 * kLossPeriod + 2}, Range{7 * kLossPeriod, 7 * kLossPeriod}}) {
        SCOPED_TRACE(range.end);
        uint64_t oneByOne = 0;
        for (uint64_t packet = range.first; packet < range.end; ++packet)
            oneByOne += PacketLost(0.3, 7, 2, packet) ? 1 : 0;
        EXPECT_EQ(PacketsLost(0.3, 7, 2, range.first, range.end), oneByOne);
    }
    EXPECT_EQ(PacketsLost(0.0, 7, 2, 0, uint64_t{1} << 40), 0u);
    EXPECT_EQ(PacketsLost(1.0, 7, 2, 0, uint64_t{1} << 40), uint64_t{1} << 40);
}

TEST_F(PerPairTest, MismatchedChannelOrModeReceivesNothing) {
    struct Case {
        uint32_t slot;
        uint8_t txValue;
    };
    for (const Case &c : {Case{kChannel, 80}, Case{kRfMode, 1}}) {
        SCOPED_TRACE(c.slot);
        Write(tx, c.slot, c.txValue);
        StartCycle();
        EXPECT_EQ(Meter(3), (std::vector<int32_t>{0, 0, 0}));
        Write(tx, c.slot, 0);
    }
}

TEST_F(PerPairTest, SettingBothBoardsAlikeTakesEffectOnTheirNextStart) {
    StartCycle();
    clock.Advance(500);
    Write(tx, kChannel, 80); // TX retunes and restarts its burst at once
    Write(tx, kStart, 1);
    clock.Advance(100);
    const int32_t beforeRxRetunes = ReadCount(rx);
    EXPECT_EQ(beforeRxRetunes, 398);
    Write(rx, kChannel, 80); // RX restarts its test: count from 0 on the new channel
    Write(rx, kStart, 1);
    clock.Advance(1250);
    EXPECT_GT(ReadCount(rx), 0);
    EXPECT_LT(ReadCount(rx), 1000); // the packets sent before it listened are gone
}

TEST_F(PerPairTest, RxBoardCountsOnlyInItsRxTest) {
    Write(tx, kPacketCount, 1);
    Run(tx, 4);
    clock.Advance(2000);
    EXPECT_EQ(ReadCount(rx), 0);
    bench.SetRxCount(Target::PerRx, 5);
    EXPECT_EQ(ReadCount(rx), 5);
}

TEST_F(PerPairTest, UnlimitedBurstKeepsTheCountRising) {
    Run(rx, 3);
    Run(tx, 4); // packet count 0: unlimited
    clock.Advance(10002);
    EXPECT_EQ(ReadCount(rx), 8000);
}

} // namespace
} // namespace kestran::sim::test
