// Wall time as results show it, and how a campaign's periods pass.

#include "campaign/Pacer.h"
#include "campaign/WallClock.h"

#include <gtest/gtest.h>

namespace kestran::campaign {
namespace {

using namespace std::chrono;

TEST(WallClockTest, IsoTimeInUtcToTheMillisecond) {
    struct Case {
        WallTime time;
        const char *text;
    };
    // The cases cover the epoch, a leap day at its last millisecond and single digits that need
    // padding with zeros.
    for (const Case &c : {
             Case{WallTime{}, "1970-01-01T00:00:00.000Z"},
             Case{sys_days{year{2024} / February / 29} + hours{23} + minutes{59} + seconds{59} +
                      milliseconds{999},
                  "2024-02-29T23:59:59.999Z"},
             Case{sys_days{year{2025} / March / 1} + hours{9} + minutes{5} + seconds{7} +
                      milliseconds{42} + microseconds{999},
                  "2025-03-01T09:05:07.042Z"}, // cut to the millisecond, not rounded
         }) {
        EXPECT_EQ(IsoTime(c.time), c.text);
    }
}

TEST(WallClockTest, SecondsWithThreeDecimalsExactly) {
    EXPECT_EQ(SecondsText(0), "0.000");
    EXPECT_EQ(SecondsText(1805), "1.805");
    EXPECT_EQ(SecondsText(60007, ','), "60,007");
    // A double has 53 bits of precision and could not hold these twenty digits, so the text has to
    // come from whole-number arithmetic.
    EXPECT_EQ(SecondsText(UINT64_MAX), "18446744073709551.615");
}

TEST(WallClockTest, AManualWallClockStepsAtEachLook) {
    ManualWallClock wall(WallTime{}, seconds{2});
    // The first look returns the starting time and steps only afterwards. After two looks the
    // clock stands at 4 s, to which Advance adds 5 ms.
    EXPECT_EQ(wall.Now(), WallTime{});
    EXPECT_EQ(wall.Now(), WallTime{} + seconds{2});
    wall.Advance(milliseconds{5});
    EXPECT_EQ(wall.Now(), WallTime{} + seconds{4} + milliseconds{5});
}

TEST(TimerPacerTest, SimulatedTimeMovesOnAtOnce) {
    platform::ManualClock bench(100);
    // With no second clock there is nothing to sleep on, and the empty function means no interrupt
    // is asked for. The bench simply moves from 100 to 1100.
    TimerPacer pacer(&bench, nullptr, {});
    EXPECT_TRUE(pacer.Wait(1000));
    EXPECT_EQ(bench.Tick(), 1100u);
}

TEST(TimerPacerTest, PacedPeriodsAreSleptInSlicesAndAnInterruptEndsThem) {
    platform::ManualClock bench;
    platform::ManualClock wall;
    int looks = 0;
    bool interrupt = false;
    TimerPacer pacer(&bench, &wall, [&] {
        ++looks;
        return interrupt;
    });
    EXPECT_TRUE(pacer.Wait(45));
    EXPECT_EQ(wall.Tick(), 45u);
    EXPECT_EQ(bench.Tick(), 45u);
    EXPECT_EQ(looks, 4); // before each of the slices 20, 20, 5, and after

    // The count goes on from 4: looks 5 and 6 let two slices pass and look 7 interrupts, so the
    // wall clock moves 2 * 20 ms of the 1000.
    TimerPacer stopping(&bench, &wall, [&] { return ++looks > 6; });
    EXPECT_FALSE(stopping.Wait(1000));
    EXPECT_EQ(wall.Tick(), 45u + 2 * TimerPacer::kSliceMs);
    EXPECT_EQ(bench.Tick(), 45u); // an interrupted period does not pass on the bench

    interrupt = true;
    // A null bench clock means there is no simulated time to move. The interrupt is already set,
    // so the wait reports it by returning false.
    TimerPacer realBench(nullptr, &wall, [&] { return interrupt; });
    EXPECT_FALSE(realBench.Wait(10));
}

} // namespace
} // namespace kestran::campaign
