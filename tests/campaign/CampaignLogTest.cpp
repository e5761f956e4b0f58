// A sweep's table in the page log, and the recorder that makes cycle rows.

#include "campaign/CampaignLog.h"
#include "campaign/CycleRecorder.h"

#include "log/LogBlocks.h"

#include <gtest/gtest.h>

namespace kestran::campaign {
namespace {

using Lines = std::vector<std::string>;
const std::string kBanner(log::kBanner);

PerPointResult Point(per::PerSetting setting, std::vector<CycleRow> cycles) {
    PerPointResult point;
    point.setting = std::move(setting);
    // The summary has to be made before the next line moves the rows out of cycles, or it would be
    // taken from a moved-from vector.
    point.summary = Summarize(cycles, 0);
    point.cycles = std::move(cycles);
    return point;
}

TEST(CampaignLogTest, APerSweepTableAlignsItsColumns) {
    PerCampaignResult result;
    result.cyclesPerPoint = 2;
    // The first point received 990 + 1000 = 1990 of 2000 packets, so its PER is 10 / 2000 = 0.005,
    // within the limit of 0.02. The second has neither settings nor cycles, which gives dashes and
    // no verdict either way.
    result.points = {Point({2402, per::ListItem{0, "7dbm"}, per::ListItem{1, "BLE_1M"}},
                           {{1, {}, 0, 990, 0.01}, {2, {}, 0, 1000, 0.0}}),
                     Point({2480, std::nullopt, std::nullopt}, {})};
    log::LineLog log;
    AddPerSweepTable(log, result, 0.02, ',');
    EXPECT_EQ(log.Lines(),
              (Lines{kBanner, "@ PER sweep: 2 points, 2 cycles each",
                     "@ MHz   power  mode    cycles  received  PER    PER min  PER max  verdict",
                     "@ 2402  7dbm   BLE_1M  2       1990      0,005  0        0,01     pass",
                     "@ 2480  -      -       0       0         -      -        -        no figure",
                     kBanner}));

    // One point left and no cycle count: the title must turn singular and say that the sweep runs
    // until interrupted.
    result.points.resize(1);
    result.cyclesPerPoint.reset();
    // Without this the lines at 1 and 2 would still be those of the first table.
    log.Clear();
    // With no limit there is nothing to judge against, so the verdict column disappears.
    AddPerSweepTable(log, result, std::nullopt, '.');
    EXPECT_EQ(log.Lines().at(1), "@ PER sweep: 1 point, until interrupted");
    EXPECT_EQ(log.Lines().at(2),
              "@ MHz   power  mode    cycles  received  PER    PER min  PER max");
}

TEST(CampaignLogTest, AnRxSweepTableShowsEachChannelsReadings) {
    RxSweepResult result;
    result.listenMs = 1000;
    // The first channel's default outcome prints as ok. The second failed and has no readings,
    // which must show as dashes rather than as zeros.
    result.points = {{2402, {}, 0, {}, 912, -59},
                     {2426, {}, 0, link::Outcome::Failed(link::Failure::AdapterNotFound), {}, {}}};
    log::LineLog log;
    AddRxSweepTable(log, result);
    EXPECT_EQ(log.Lines(),
              (Lines{kBanner, "@ RX sweep: 2 channels, 1000 ms each",
                     "@ MHz   RX count  RSSI dBm  outcome", "@ 2402  912       -59       ok",
                     "@ 2426  -         -         no adapter", kBanner}));
}

TEST(CycleRecorderTest, RowsCountFromTheOriginAndTheDurationFromTheBeginning) {
    platform::ManualClock bench(500);
    ManualWallClock wall(WallTime{}, std::chrono::seconds{1});
    bench.Advance(200);
    // The last argument is the time already gone in the campaign. Row times include it, while the
    // summary's duration starts at zero here.
    CycleRecorder recorder(wall, bench, 200u); // begins at 700, 200 ms into the campaign
    EXPECT_EQ(recorder.Summary().durationMs, 0u);
    bench.Advance(3300);
    // 200 ms before the recorder began plus 3300 since gives 3500.
    EXPECT_EQ(recorder.Settled(998).elapsedMs, 3500u);
    bench.Advance(3300);
    const CycleRow &second = recorder.Settled(1000);
    EXPECT_EQ(second.cycle, 2u);
    EXPECT_EQ(second.elapsedMs, 6800u);
    // The wall clock steps one second at each look, so the second row being one second on proves
    // that the recorder looks once per settled cycle and not when it is constructed.
    EXPECT_EQ(second.time, WallTime{} + std::chrono::seconds{1});
    EXPECT_EQ(second.per, 0.0);
    bench.Advance(900); // a cycle under way counts for nothing yet
    const PerSummary summary = recorder.Summary();
    // Two cycles of 3300 ms. Neither the first 200 ms nor the 900 ms since the last settled cycle
    // is included.
    EXPECT_EQ(summary.durationMs, 6600u);
    EXPECT_EQ(summary.packetsReceived, 1998);
    EXPECT_EQ(recorder.Rows().size(), 2u);

    // Without an offset the rows count from the moment of construction, whatever the bench clock
    // shows by then.
    CycleRecorder fromNow(wall, bench);
    bench.Advance(10);
    EXPECT_EQ(fromNow.Settled(0).elapsedMs, 10u);
}

// The bench's tick wraps every 49.7 days; a run's time goes on past it.
TEST(CycleRecorderTest, TimeGoesOnPastTheWrapOfTheTick) {
    // Starts 4096 ms before the 32-bit tick wraps, so the first advance already crosses it.
    platform::ManualClock bench(0xFFFFF000u);
    ManualWallClock wall(WallTime{});
    CycleRecorder recorder(wall, bench);
    // Each step stays below 2^32 ms, so an unsigned difference between two ticks is still right,
    // but the total of 6,000,000,000 does not fit in 32 bits. The steps must be added up in a
    // wider type.
    for (const uint64_t at : {2'000'000'000ull, 4'000'000'000ull, 6'000'000'000ull}) {
        bench.Advance(2'000'000'000u);
        EXPECT_EQ(recorder.Settled(1000).elapsedMs, at);
    }
    EXPECT_EQ(recorder.Summary().durationMs, 6'000'000'000ull);
    EXPECT_EQ(recorder.ElapsedMs(), 6'000'000'000ull);
}

// A cycle without a count is a row of its own, numbered with the others and in no figure;
// without its rows kept, a recorder holds the same figures.
TEST(CycleRecorderTest, CyclesWithoutACountAndRowsNotKept) {
    platform::ManualClock bench;
    ManualWallClock wall(WallTime{});
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        CycleRecorder recorder(wall, bench, 0, keep);
        recorder.Settled(990);
        // The gap takes number 2, so the next settled cycle is number 3.
        const CycleRow gap = recorder.WithoutCount();
        EXPECT_EQ(gap.cycle, 2u);
        EXPECT_EQ(gap.received, std::nullopt);
        EXPECT_EQ(gap.per, std::nullopt);
        EXPECT_EQ(recorder.Settled(1000).cycle, 3u);

        const PerSummary summary = recorder.Summary();
        // Only cycles with a count are included here; the gap is counted apart, and the packets
        // are 990 + 1000.
        EXPECT_EQ(summary.cycles, 2u);
        EXPECT_EQ(summary.cyclesWithoutCount, 1u);
        EXPECT_EQ(summary.packetsReceived, 1990);
        // Three rows include the gap. With rows not kept the list stays empty, though the figures
        // above are the same.
        EXPECT_EQ(recorder.Rows().size(), keep ? 3u : 0u);
    }
}

} // namespace
} // namespace kestran::campaign
