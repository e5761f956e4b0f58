// "per --cycles N --csv FILE": the rows' figures follow from the seeded bench the run used,
// match the settled counts in the log, and 1000 cycles run on simulated time.

#include "CliRun.h"

#include "log/LogBlocks.h"
#include "platform/NumberFormat.h"
#include "profiles/ProfileFolder.h"
#include "profiles/TempFolder.h"
#include "sim/SimFaults.h"
#include "station/Station.h"

#include <gtest/gtest.h>

namespace kestran::cli {
namespace {

using profiles::TempFolder;

// The figures (cycle,received,per,outcome) a bench prepared as the runner prepares it gives when
// its timers fire on time.
Lines ExpectedRows(const std::vector<std::string> &faults, int cycles) {
    station::Station bench(station::ChooseBackend({.useLibrary = false, .simulatedTime = true}));
    bench.StartUp(kSampleConfig);
    std::vector<sim::SimFault> parsed;
    for (const std::string &fault : faults)
        parsed.push_back(sim::ParseSimFault(fault));
    sim::ApplySimFaults(*bench.Adapter().Simulated(), bench.Profile().swire_laddr, parsed);
    platform::ManualClock &clock = *bench.Adapter().ManualClock();
    log::LineLog log;
    const link::CommandContext context = bench.Context(log);

    per::PerRun &run = bench.Per();
    run.Start(context);
    Lines rows;
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        clock.Advance(protocol::kCycleStartPeriodMs);
        run.CycleStart(context);
        do {
            clock.Advance(protocol::kMeterPeriodMs);
            run.MeterTick(context, '.');
        } while (!run.Timers().timer1);
        const int32_t n = run.LastRxCount();
        rows.push_back(std::to_string(cycle) + "," + std::to_string(n) + "," +
                       platform::GeneralFloatText(per::PacketErrorRate(n)) + ",ok");
    }
    return rows;
}

// Each row's figures, after its time, elapsed time, profile and setting.
Lines Figures(const Lines &rows) {
    Lines figures;
    for (size_t i = 1; i < rows.size(); ++i) {
        const std::string row = WithoutSource(rows[i]);
        size_t at = 0;
        for (int field = 0; field < 6; ++field)
            at = row.find(',', at) + 1;
        figures.push_back(row.substr(at));
    }
    return figures;
}

// The counts of the four-line blocks that end each cycle.
Lines SettledCounts(const Lines &out) {
    Lines counts;
    for (size_t i = 0; i + 3 < out.size(); ++i)
        if (out[i] == log::kBanner && out[i + 2].starts_with("@ PER:"))
            counts.push_back(out[i + 1].substr(out[i + 1].find(':') + 1));
    return counts;
}

TEST(PerCsvTest, SeededLossyRunGivesTheRowsOfItsBench) {
    TempFolder folder;
    const std::vector<std::string> faults = {"loss=0.2", "seed=11"};
    const auto csv = folder.path() / "soak.csv";
    const CliRun run = RunCliLines(
        {"--sim", faults[0], "--sim", faults[1], "per", "--cycles", "6", "--csv", csv.string()});
    EXPECT_EQ(run.status, 0);

    const Lines rows = Figures(ReadLines(csv));
    EXPECT_EQ(rows, ExpectedRows(faults, 6));
    ASSERT_EQ(rows.size(), 6u);
    const Lines counts = SettledCounts(run.out);
    ASSERT_EQ(counts.size(), 6u);
    for (size_t cycle = 0; cycle < counts.size(); ++cycle) {
        const std::string &row = rows[cycle];
        const size_t first = row.find(',');
        const std::string received = row.substr(first + 1, row.find(',', first + 1) - first - 1);
        EXPECT_EQ(received, counts[cycle]);
        EXPECT_LT(std::stoi(received), 1000) << "a 20 % loss must show";
    }

    const auto otherSeed = folder.path() / "other.csv";
    RunCliLines({"--sim", "loss=0.2", "--sim", "seed=12", "per", "--cycles", "6", "--csv",
                 otherSeed.string()});
    EXPECT_NE(Figures(ReadLines(otherSeed)), rows);
}

// Each run of a script measures its first figure: a count that stays the same (a TX board
// that sends nothing) settles on each run's second tick, never against the run before.
TEST(PerCsvTest, EachRunStartsFromNoCount) {
    TempFolder folder;
    const auto script = folder.Write("twice.kcli", "per --cycles 1\nper --cycles 1\n");
    const CliRun run = RunCliLines({"--sim", "loss=1", "--script", script.string()});
    EXPECT_EQ(run.status, 0);
    const Lines zero = {"@ the number of received packets:0"};
    Lines counts;
    for (const std::string &line : run.out)
        if (line.starts_with("@ the number of received packets:"))
            counts.push_back(line);
    EXPECT_EQ(counts, Lines(4, zero.front()));
    EXPECT_EQ(SettledCounts(run.out), (Lines{"0", "0"}));
}

TEST(PerCsvTest, AThousandCyclesRunOnSimulatedTime) {
    TempFolder folder;
    const auto csv = folder.path() / "long.csv";
    const CliRun run = RunCliLines({"--sim", "loss=0", "--sim", "shape=off", "per", "--cycles",
                                    "1000", "--csv", csv.string()});
    EXPECT_EQ(run.status, 0);
    const Lines rows = ReadLines(csv);
    ASSERT_EQ(rows.size(), 1001u);
    EXPECT_TRUE(WithoutSource(rows.back()).ends_with(",1000,1000,0,ok")) << rows.back();
}

TEST(PerCsvTest, UnwritableCsvIsAUsageErrorBeforeTheBoardsAreTouched) {
    const CliRun run = RunCliLines({"per", "--cycles", "1", "--csv", "/nonexistent/dir/x.csv"});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.empty());
}

} // namespace
} // namespace kestran::cli
