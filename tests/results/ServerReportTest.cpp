// A report from the lab's server: the same figures as the station's database gives, computed
// by PostgreSQL, over every station that sent its runs.

#include "PgSuite.h"
#include "ReportLine.h"
#include "cli/CliRun.h"
#include "profiles/TempFolder.h"
#include "results/report/ReportFigures.h"
#include "results/server/ServerSync.h"
#include "results/store/RunStore.h"

#include <gtest/gtest.h>

namespace kestran::results {
namespace {

// Records the line in a station's database, sends it to the server, and reads the figures from
// either side for comparison.
class ServerReport : public PgSuite {
protected:
    void SetUp() override {
        // The server is shared with other tests, and their runs would be counted in the report.
        // The schema is dropped before sending, so sending starts from nothing and has to set it
        // up again.
        cluster_->Query("DROP SCHEMA IF EXISTS kestran CASCADE");
        RecordLine(station_);
        RunStore store(station_);
        // A failed sending ends the preparation, and the test's body is not run against an empty
        // server.
        ASSERT_EQ(SendRuns(store.Database(), ReadServerTarget(cluster_->ConnInfo())).failure, "");
    }
    // The reference side of each comparison, computed by SQLite from the file the runs were sent
    // from.
    ReportFigures Local(const ReportFilter &filter) {
        RunStore store(station_);
        SqliteReportSource source(store.Database(), filter);
        return ReadReportFigures(source);
    }
    // Opens a connection for each call. The source works through it, so the connection is declared
    // first and closed last.
    static ReportFigures Server(const ReportFilter &filter) {
        const ServerTarget target = ReadServerTarget(cluster_->ConnInfo());
        PgConnection server(target);
        ServerReportSource source(server, filter);
        return ReadReportFigures(source);
    }

    profiles::TempFolder folder_;
    std::filesystem::path station_ = folder_.path() / "station.sqlite";
};

// Rows are paired by position, so the server has to give the groups in the same order as well as
// with the same numbers.
void ExpectSameYield(const std::vector<YieldRow> &server, const std::vector<YieldRow> &local) {
    // Checked before the loop, which indexes both lists by the local one's size. A fatal failure
    // leaves this function but not its caller.
    ASSERT_EQ(server.size(), local.size());
    for (size_t i = 0; i < local.size(); ++i) {
        const YieldRow &s = server[i];
        const YieldRow &l = local[i];
        EXPECT_EQ(std::tie(s.group, s.boards, s.planRuns, s.firstPassed, s.finalPassed, s.marginal,
                           s.benchErrors, s.failed, s.simulated),
                  std::tie(l.group, l.boards, l.planRuns, l.firstPassed, l.finalPassed, l.marginal,
                           l.benchErrors, l.failed, l.simulated))
            << l.group;
    }
}

// Compares everything the report is drawn from. Counts and texts must be equal; figures computed
// in floating point may differ a little between the two databases.
void ExpectSameFigures(const ReportFigures &server, const ReportFigures &local) {
    // The total is a single row, wrapped into a list so the same comparison serves it.
    ExpectSameYield({server.total}, {local.total});
    ExpectSameYield(server.byPlan, local.byPlan);
    ExpectSameYield(server.byStation, local.byStation);
    ExpectSameYield(server.byDay, local.byDay);
    ASSERT_EQ(server.pareto.size(), local.pareto.size());
    for (size_t i = 0; i < local.pareto.size(); ++i) {
        EXPECT_EQ(server.pareto[i].step, local.pareto[i].step);
        EXPECT_EQ(server.pareto[i].failedRuns, local.pareto[i].failedRuns);
    }
    ASSERT_EQ(server.boards.size(), local.boards.size());
    for (size_t i = 0; i < local.boards.size(); ++i) {
        const BoardRow &s = server.boards[i];
        const BoardRow &l = local.boards[i];
        EXPECT_EQ(s.serial, l.serial);
        // Each nested list has its size checked before it is indexed, and the serial in the
        // message names the board that differs.
        ASSERT_EQ(s.runs.size(), l.runs.size()) << l.serial;
        for (size_t r = 0; r < l.runs.size(); ++r)
            EXPECT_EQ(std::tie(s.runs[r].started, s.runs[r].station, s.runs[r].verdict),
                      std::tie(l.runs[r].started, l.runs[r].station, l.runs[r].verdict));
        ASSERT_EQ(s.failedSteps.size(), l.failedSteps.size()) << l.serial;
        for (size_t f = 0; f < l.failedSteps.size(); ++f) {
            EXPECT_EQ(s.failedSteps[f].step, l.failedSteps[f].step);
            // Whether a step has a PER at all is compared first, as a step without packets must
            // have none on both sides.
            EXPECT_EQ(s.failedSteps[f].per.has_value(), l.failedSteps[f].per.has_value());
            if (l.failedSteps[f].per) {
                EXPECT_NEAR(*s.failedSteps[f].per, *l.failedSteps[f].per, 1e-12);
            }
        }
    }
    ASSERT_EQ(server.limited.size(), local.limited.size());
    for (size_t i = 0; i < local.limited.size(); ++i) {
        const LimitedFigure &s = server.limited[i];
        const LimitedFigure &l = local.limited[i];
        // The limits are compared as recorded text, together with the step, figure and channel
        // that identify the entry.
        EXPECT_EQ(std::tie(s.step, s.figure, s.channelMhz, s.limitsText, s.count),
                  std::tie(l.step, l.figure, l.channelMhz, l.limitsText, l.count));
        // Sums over many values may be rounded differently by the two databases, so mean and
        // spread get a tolerance.
        EXPECT_NEAR(s.mean, l.mean, 1e-12);
        EXPECT_NEAR(s.sd, l.sd, 1e-12);
        EXPECT_EQ(s.histogram, l.histogram);
        // These are single measurements and not sums, so they must arrive exactly, and in the same
        // order.
        EXPECT_EQ(s.control.values, l.control.values);
        EXPECT_EQ(s.capability.cpk.has_value(), l.capability.cpk.has_value());
    }
    EXPECT_EQ(server.runsOfNoPlan, local.runsOfNoPlan);
}

TEST_F(ServerReport, TheServerGivesTheStationsFigures) {
    // Covers each filter by itself, none at all, and one that matches nothing, where both sides
    // have to give the same empty report.
    const ReportFilter filters[] = {
        {},
        {.since = campaign::IsoTime(kDay2)},
        {.until = campaign::IsoTime(kDay2)},
        {.station = "bench-2"},
        {.serial = "A"},
        {.planFile = "other.plan"},
        {.lot = "L-2"},
        {.serial = "none such"},
    };
    for (const ReportFilter &filter : filters) {
        const ReportFigures local = Local(filter);
        ExpectSameFigures(Server(filter), local);
    }
    // An absolute number beside the comparisons: it would also catch a line that was recorded
    // short on both sides.
    EXPECT_EQ(Server({}).total.planRuns, 7); // the line's runs were all sent
}

// The page is written from the server's runs, through the same command that reports from a
// station.
TEST_F(ServerReport, TheCommandReportsFromTheServer) {
    const std::string html = (folder_.path() / "lab.html").string();
    // The station's database named here does not exist, and the report still succeeds, so with
    // --from-server it is not needed.
    const cli::CliRun run = cli::RunCliLines(
        {"--results", (folder_.path() / "none.sqlite").string(), "--results-server",
         cluster_->ConnInfo(), "report", "--from-server", "--html", html});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, (cli::Lines{"report of 7 plan runs (6 boards) written to '" + html + "'"}));
    // The word none in place of a connection means that no server is set. Asking for its report is
    // then a wrong use of the command, with status 2, and not a failed connection.
    const cli::CliRun none =
        cli::RunCliLines({"--results-server", "none", "report", "--from-server", "--html", html});
    EXPECT_EQ(none.status, 2);
    ASSERT_FALSE(none.err.empty());
    EXPECT_EQ(none.err.front().rfind("kestran-cli: report: no server", 0), 0u);
}

} // namespace
} // namespace kestran::results
