// The bench's radio shape: RSSI and loss over channel and power, the PER pair's loss and the
// signal source that feeds the Swire DUT's RX test.

#include "SimFixture.h"

#include <cmath>

namespace kestran::sim::test {
namespace {

TEST(RadioShapeTest, RssiFallsWithDistanceFromTheCentreAndWithEachPowerStep) {
    struct Case {
        uint8_t channel;
        uint8_t powerStep;
        int8_t rssi;
    };
    const RadioShape shape;
    for (const Case &c : {
             Case{41, 0, -40},    // the centre, 2441 MHz, strongest level
             Case{42, 0, -40},    // 1 MHz off: less than a dB
             Case{43, 0, -41},    // 2 MHz per dB
             Case{26, 0, -47},    // 2426 MHz: 15 MHz off, rounded down
             Case{2, 0, -59},     // 2402 MHz, the low edge
             Case{80, 0, -59},    // 2480 MHz, as far above
             Case{41, 3, -52},    // three steps down the power list, 4 dB each
             Case{2, 7, -87},     // edge and low power add up
             Case{255, 255, -128} // clamped to what the RSSI slot holds
         }) {
        SCOPED_TRACE(testing::Message() << int{c.channel} << "/" << int{c.powerStep});
        EXPECT_EQ(shape.RssiDbm(c.channel, c.powerStep), c.rssi);
    }
    RadioShape strong;
    strong.centreRssiDbm = 200;
    EXPECT_EQ(strong.RssiDbm(41, 0), 127);
}

TEST(RadioShapeTest, LossRisesBelowTheKneeUpToAll) {
    struct Case {
        int32_t rssi;
        double loss;
    };
    RadioShape shape;
    for (const Case &c :
         {Case{-40, 0.0}, Case{-50, 0.0}, Case{-51, 0.01}, Case{-59, 0.09}, Case{-128, 0.78}}) {
        SCOPED_TRACE(c.rssi);
        EXPECT_NEAR(shape.Loss(c.rssi), c.loss, 1e-12);
    }
    shape.lossPerDb = 0.1;
    EXPECT_EQ(shape.Loss(-70), 1.0);
    EXPECT_NEAR(shape.Loss(uint8_t{2}, uint8_t{0}), 0.9, 1e-12); // -59 dBm at the low edge
}

TEST(RadioShapeTest, LossesCombineAsIndependentOnesAndNoShapeKeepsTheRate) {
    EXPECT_EQ(CombinedLoss(0.02, 0.0), 0.02);
    EXPECT_EQ(CombinedLoss(0.0, 0.09), 0.09);
    EXPECT_NEAR(CombinedLoss(0.5, 0.5), 0.75, 1e-12);
    EXPECT_EQ(CombinedLoss(0.3, 1.0), 1.0);
}

class ShapedBenchTest : public SimFixture {
protected:
    // One PER cycle with the TX board on `channel` at `power`, both boards tuned alike; the
    // settled RX count.
    int32_t PerCount(uint8_t channel, uint8_t power) {
        for (const link::Handle board : {tx, rx})
            Write(board, kChannel, channel);
        Write(tx, kParameter, power);
        Write(rx, kCommand, 3);
        Write(rx, kStart, 1);
        Write(tx, kPacketCount, 1);
        Run(tx, 4);
        clock.Advance(2000);
        return ReadCount(rx);
    }
    // The Swire DUT's RX count and RSSI `listenMs` after an RX test on `channel` starts.
    std::pair<int32_t, int8_t> DutHears(uint8_t channel, uint32_t listenMs) {
        Write(dut, kChannel, channel);
        Run(dut, 3);
        clock.Advance(listenMs);
        return {ReadCount(dut), static_cast<int8_t>(Read(dut, kRssi))};
    }
};

TEST_F(ShapedBenchTest, WithoutAShapeEveryChannelAndPowerIsAlike) {
    EXPECT_EQ(PerCount(2, 7), 1000);
    EXPECT_EQ(PerCount(41, 0), 1000);
}

TEST_F(ShapedBenchTest, ThePerPairLosesMoreAtTheBandEdgesAndAtLowPower) {
    bench.SetRadioShape(RadioShape{});
    const int32_t centre = PerCount(41, 0);
    const int32_t edge = PerCount(2, 0);
    const int32_t centreLow = PerCount(41, 7); // -68 dBm: 18% lost
    EXPECT_EQ(centre, 1000);
    EXPECT_NEAR(edge, 910, 30); // 9% lost
    EXPECT_NEAR(centreLow, 820, 40);
    EXPECT_LT(centreLow, edge);
}

TEST_F(ShapedBenchTest, TheShapeAddsToTheBenchsLossRate) {
    bench.SetPerLossRate(0.5);
    const int32_t flat = PerCount(2, 0);
    bench.SetRadioShape(RadioShape{});
    const int32_t shaped = PerCount(2, 0);
    EXPECT_NEAR(flat, 500, 50);
    EXPECT_NEAR(shaped, 455, 50); // 1 - 0.5 x 0.91 lost
    EXPECT_LT(shaped, flat);
}

TEST_F(ShapedBenchTest, WithoutASourceTheDutsRxCountStays) {
    EXPECT_EQ(DutHears(41, 1000), (std::pair<int32_t, int8_t>{0, kDefaultRssiDbm}));
}

TEST_F(ShapedBenchTest, TheSourceFeedsTheDutsRxTestAtItsRate) {
    bench.SetSignalSource(SignalSourceSettings{.packetsPerSecond = 800});
    // Listening from the end of the 2 ms busy time: 498 ms at 800 packets a second.
    EXPECT_EQ(DutHears(2, 500), (std::pair<int32_t, int8_t>{398, kDefaultRssiDbm}));
    clock.Advance(500);
    EXPECT_EQ(ReadCount(dut), 798);
    // A restarted RX test counts from 0 again.
    EXPECT_EQ(DutHears(2, 102).first, 80);
}

TEST_F(ShapedBenchTest, WithAShapeTheSourceIsHeardAsTheShapeSaysForTheDutsChannel) {
    bench.SetRadioShape(RadioShape{});
    bench.SetSignalSource(SignalSourceSettings{.packetsPerSecond = 1000, .powerStep = 0});
    const auto centre = DutHears(41, 1002);
    EXPECT_EQ(centre, (std::pair<int32_t, int8_t>{1000, -40}));
    const auto edge = DutHears(80, 1002);
    EXPECT_EQ(edge.second, -59);
    EXPECT_NEAR(edge.first, 910, 30);

    // Out of its RX test the DUT reports its own RSSI again.
    Run(dut, 1);
    clock.Advance(5);
    EXPECT_EQ(static_cast<int8_t>(Read(dut, kRssi)), kDefaultRssiDbm);
}

TEST_F(ShapedBenchTest, ASourceTurnedOnDuringAnRxTestCountsFromThenOn) {
    Write(dut, kChannel, 41);
    Run(dut, 3);
    clock.Advance(300);
    bench.SetSignalSource(SignalSourceSettings{.packetsPerSecond = 1000});
    clock.Advance(200);
    EXPECT_EQ(ReadCount(dut), 200);
    bench.SetSignalSource(std::nullopt);
    clock.Advance(200);
    EXPECT_EQ(ReadCount(dut), 200);
}

TEST(SignalSourceSeedTest, TheSameSeedLosesTheSamePackets) {
    // Two RX tests at the low edge on a fresh bench.
    const auto counts = [](uint32_t seed) {
        struct Bench : ShapedBenchTest {
            void TestBody() override {}
            std::vector<int32_t> Counts(uint32_t seed) {
                bench.SetRadioShape(RadioShape{});
                bench.SetSignalSource(SignalSourceSettings{.packetsPerSecond = 1000, .seed = seed});
                return {DutHears(2, 1002).first, DutHears(2, 1002).first};
            }
        } bench;
        return bench.Counts(seed);
    };
    const std::vector<int32_t> first = counts(5);
    EXPECT_NE(first[0], first[1]); // each RX test draws anew
    EXPECT_EQ(counts(5), first);
    EXPECT_NE(counts(6), first);
}

} // namespace
} // namespace kestran::sim::test
