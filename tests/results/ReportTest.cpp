// A report's figures as the database gives them, and its page: yield first and last, the steps
// that failed plan runs, the boards, the filters, and texts that stay texts.

#include "ReportLine.h"
#include "cli/CliRun.h"
#include "profiles/TempFolder.h"
#include "results/RunRecorder.h"
#include "results/report/HtmlText.h"
#include "results/report/ReportFigures.h"
#include "results/report/ReportFile.h"
#include "results/report/ReportHtml.h"
#include "results/store/RunQueries.h"
#include "results/store/RunStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

namespace kestran::results {
namespace {

using namespace std::chrono_literals;

// Each test gets a new folder with the whole line recorded in it, so no test sees what another
// wrote.
class Report : public testing::Test {
protected:
    void SetUp() override { RecordLine(database_); }
    // The source reads through the store's database, so the store is opened first and outlives it.
    // Both are gone when the caller looks at the figures.
    ReportFigures Figures(const ReportFilter &filter = {}) {
        RunStore store(database_);
        SqliteReportSource source(store.Database(), filter);
        return ReadReportFigures(source);
    }

    profiles::TempFolder folder_;
    std::filesystem::path database_ = folder_.path() / "results.sqlite";
};

// group, boards, plan runs, first passed, final passed, marginal, bench errors, failed
using YieldFigures =
    std::tuple<std::string, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t>;
// Puts a row's numbers into a tuple, so that one comparison covers them all and a failure prints
// them together. The simulated flag is not among them and is checked on its own.
YieldFigures Of(const YieldRow &row) {
    return {row.group,       row.boards,   row.planRuns,    row.firstPassed,
            row.finalPassed, row.marginal, row.benchErrors, row.failed};
}
std::vector<YieldFigures> Of(const std::vector<YieldRow> &rows) {
    std::vector<YieldFigures> figures;
    for (const YieldRow &row : rows)
        figures.push_back(Of(row));
    return figures;
}

TEST_F(Report, YieldCountsEachBoardsFirstAndLastPlanRunInItsGroup) {
    // B, C and F passed at their first plan run. A joins them at its last, which makes 3 first and
    // 4 final. Failed counts plan runs and not boards: A's first and E's are 2, though A passed in
    // the end.
    const ReportFigures figures = Figures();
    // A failed first and passed later; a marginal board passes; a bench error does not.
    EXPECT_EQ(Of(figures.total), YieldFigures("", 6, 7, 3, 4, 1, 1, 2));
    // The adapter of the recorded runs is the simulated bench, and the total has to say so.
    EXPECT_TRUE(figures.total.simulated);
    // At each station, A's runs there alone.
    EXPECT_EQ(Of(figures.byStation), (std::vector<YieldFigures>{
                                         {"bench-1", 4, 4, 2, 2, 0, 0, 2},
                                         {"bench-2", 3, 3, 2, 2, 1, 1, 0},
                                     }));
    // A counts on both days likewise: failed on the first, passed on the second.
    EXPECT_EQ(Of(figures.byDay), (std::vector<YieldFigures>{
                                     {"1972-04-13", 2, 2, 1, 1, 0, 0, 1},
                                     {"1972-04-14", 5, 5, 3, 3, 1, 1, 1},
                                 }));
    // One row, although F ran from other.plan: the groups go by the plan's name, which is the same
    // in both files.
    EXPECT_EQ(Of(figures.byPlan), (std::vector<YieldFigures>{{"final test", 6, 7, 3, 4, 1, 1, 2}}));
    EXPECT_EQ(figures.runsOfNoPlan, 1);
}

// The last attempt within a plan run decides, not the board's later plan runs. A's RX failure
// therefore counts although A passed the next day.
TEST_F(Report, TheParetoCountsStepsThatFailedOnTheirLastAttempt) {
    const ReportFigures figures = Figures();
    // A's PER passed on its second attempt: only its RX decided.
    ASSERT_EQ(figures.pareto.size(), 2u);
    EXPECT_EQ(figures.pareto[0].step, "rx");
    // A's first plan run and E's; the step with the most failed runs comes first.
    EXPECT_EQ(figures.pareto[0].failedRuns, 2);
    EXPECT_EQ(figures.pareto[1].step, "per");
    EXPECT_EQ(figures.pareto[1].failedRuns, 1);
}

TEST_F(Report, AFailingBoardShowsTheFailingStepsOfItsLastPlanRun) {
    const ReportFigures figures = Figures();
    ASSERT_EQ(figures.boards.size(), 6u);
    // Boards come by serial, so A is at 0, D at 3 and E at 4. A board's runs are in order of time.
    const BoardRow &a = figures.boards[0];
    EXPECT_EQ(a.serial, "A");
    ASSERT_EQ(a.runs.size(), 2u);
    EXPECT_EQ(a.runs[0].verdict, "fail");
    EXPECT_EQ(a.runs[1].station, "bench-2");
    EXPECT_TRUE(a.failedSteps.empty()); // it passed in the end
    const BoardRow &d = figures.boards[3];
    // A bench error is listed among a board's failing steps, although the step counts above leave
    // it out.
    ASSERT_EQ(d.failedSteps.size(), 1u);
    EXPECT_EQ(d.failedSteps[0].verdict, "error");
    const BoardRow &e = figures.boards[4];
    ASSERT_EQ(e.failedSteps.size(), 2u);
    EXPECT_EQ(e.failedSteps[0].step, "per");
    ASSERT_TRUE(e.failedSteps[0].per);
    // 850 of 1000 packets received leaves 0.15 lost.
    EXPECT_DOUBLE_EQ(*e.failedSteps[0].per, 0.15);
    EXPECT_EQ(e.failedSteps[0].limits, "PER at most 0.05");
    // The rx step recorded no packets, so it has no PER rather than a PER of 0.
    EXPECT_FALSE(e.failedSteps[1].per);
}

// Expected values are worked out again here from the recorded packets: 900, 990 and 850 of 1000
// are 0.1, 0.01 and 0.15. Every attempt's point is a measurement and counts, also the one a retry
// replaced.
TEST_F(Report, EachLimitedFigureHasItsSpreadCapabilityAndLastValues) {
    const ReportFigures figures = Figures();
    // The PER steps' points: A's two attempts and E's, all judged by one limit.
    ASSERT_EQ(figures.limited.size(), 1u);
    const LimitedFigure &per = figures.limited[0];
    EXPECT_EQ(per.step, "per");
    EXPECT_EQ(per.figure, "PER");
    EXPECT_EQ(per.channelMhz, 2440);
    EXPECT_EQ(per.limits, (FigureLimits{std::nullopt, 0.05}));
    EXPECT_EQ(per.count, 3);
    const double mean = (0.1 + 0.01 + 0.15) / 3;
    EXPECT_NEAR(per.mean, mean, 1e-12);
    // The sample variance, divided by the count less one: 2 for three values.
    const double variance = ((0.1 - mean) * (0.1 - mean) + (0.01 - mean) * (0.01 - mean) +
                             (0.15 - mean) * (0.15 - mean)) /
                            2;
    EXPECT_NEAR(per.sd, std::sqrt(variance), 1e-12);
    EXPECT_DOUBLE_EQ(per.lowest, 0.01);
    EXPECT_DOUBLE_EQ(per.highest, 0.15);
    // 0.01 in the first bin, 0.15 in the last, 0.1 at 9/14 of the way.
    std::vector<int64_t> bins(20);
    // The range 0.01 to 0.15 in 20 bins makes each 0.007 wide. 0.09 / 0.007 = 12.86 puts 0.1 into
    // bin 12. The highest value would come out as bin 20 and belongs in the last one, 19.
    bins[0] = bins[12] = bins[19] = 1;
    EXPECT_EQ(per.histogram, bins);
    ASSERT_TRUE(per.capability.cpk);
    // There is an upper limit alone, and the mean of 0.0867 is above it, so Cpk is negative here,
    // about -0.17.
    EXPECT_NEAR(per.capability.cpk->value, (0.05 - mean) / (3 * std::sqrt(variance)), 1e-12);
    EXPECT_EQ(per.control.values.size(), 3u);
    EXPECT_DOUBLE_EQ(per.control.values.front(), 0.1); // oldest first
    EXPECT_TRUE(per.simulated);
    // One board: its values alone.
    EXPECT_EQ(Figures({.serial = "E"}).limited.at(0).count, 1);
}

// The run of no plan is filtered as well: it was at bench-1 on the first day, so it is left where
// just an end time is given. A serial, lot or plan file leaves it out, as it has none of them.
TEST_F(Report, FiltersTakeThePlanRunsTheyName) {
    struct Case {
        const char *name;
        ReportFilter filter;
        int64_t planRuns;
        int64_t boards;
        int64_t runsOfNoPlan;
    };
    // A's second plan run starts exactly at this time. It is in the since case and not in the
    // until case, so the start is inclusive and the end exclusive, and the two cases share out all
    // 7 runs without overlap.
    const std::string day2 = campaign::IsoTime(kDay2);
    const Case cases[] = {
        {"since", {.since = day2}, 5, 5, 0},
        {"until", {.until = day2}, 2, 2, 1},
        {"station", {.station = "bench-2"}, 3, 3, 0},
        {"serial", {.serial = "A"}, 2, 1, 0},
        {"plan file", {.planFile = "other.plan"}, 1, 1, 0},
        {"lot", {.lot = "L-2"}, 2, 2, 0},
        {"nothing matches", {.serial = "Z"}, 0, 0, 0},
    };
    for (const Case &c : cases) {
        const ReportFigures figures = Figures(c.filter);
        EXPECT_EQ(figures.total.planRuns, c.planRuns) << c.name;
        EXPECT_EQ(figures.total.boards, c.boards) << c.name;
        EXPECT_EQ(figures.runsOfNoPlan, c.runsOfNoPlan) << c.name;
    }
}

TEST_F(Report, TheCommandWritesTheFileOrSaysWhyNot) {
    struct Case {
        std::vector<std::string> args;
        // 2 for arguments that cannot be used, 1 when the database or the output file fails, 0 for
        // a written report.
        int status;
        std::string said; // its line on standard output, or the start of its message
    };
    const std::string html = (folder_.path() / "report.html").string();
    const std::string db = database_.string();
    // A date given to --until includes that day's runs at 08:00 and 09:00, which midnight at its
    // start would not. The plan is matched by its file name: runs recorded with other.plan are
    // found by plans/other.plan.
    const Case cases[] = {
        {{"--results", db, "report", "--html", html},
         0,
         "report of 7 plan runs (6 boards) written to '" + html + "'"},
        // A date's whole day.
        {{"--results", db, "report", "--until", "1972-04-13", "--html", html},
         0,
         "report of 2 plan runs (2 boards) written to '" + html + "'"},
        {{"--results", db, "report", "--plan", "plans/other.plan", "--html", html},
         0,
         "report of 1 plan runs (1 boards) written to '" + html + "'"},
        {{"--results", db, "report"}, 2, "kestran-cli: report: --html FILE is missing"},
        {{"--results", db, "report", "--since", "April", "--html", html},
         2,
         "kestran-cli: report: --since takes a UTC date or time"},
        {{"--results", db, "report", "--lot", "L-2", "--html", html},
         0,
         "report of 2 plan runs (2 boards) written to '" + html + "'"},
        {{"--results", db, "report", "--colour", "red", "--html", html},
         2,
         "kestran-cli: report: "},
        {{"--results", (folder_.path() / "none.sqlite").string(), "report", "--html", html},
         1,
         "kestran-cli: results: no results database at"},
        {{"--results", db, "report", "--html", (folder_.path() / "no" / "r.html").string()},
         1,
         "kestran-cli: report: cannot write"},
    };
    for (const Case &c : cases) {
        const cli::CliRun run = cli::RunCliLines(c.args);
        EXPECT_EQ(run.status, c.status) << c.args[3];
        // A success speaks on standard output and a refusal on standard error, so the status
        // chooses which one is read.
        const cli::Lines &said = c.status == 0 ? run.out : run.err;
        ASSERT_FALSE(said.empty()) << c.args[3];
        // Searching backwards from position 0 can match at the start alone, so this asks whether
        // the line begins with the expected text. The rest of a message may differ.
        EXPECT_EQ(said.front().rfind(c.said, 0), 0u) << said.front();
    }
}

TEST_F(Report, TheChartLibraryBesideTheProgramIsTakenFirst) {
    const std::filesystem::path program = folder_.path() / "program";
    std::filesystem::create_directories(program);
    const std::filesystem::path html = folder_.path() / "r.html";
    // Writes the report anew at each call and reads the page back whole, so the two calls differ
    // just by what lies in the program's folder.
    const auto written = [&] {
        RunStore store(database_);
        SqliteReportSource source(store.Database(), {});
        WriteReportFile(source, "r.sqlite", {.html = html, .programFolder = program});
        std::ifstream in(html);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    EXPECT_NE(written().find("Chart.js v"), std::string::npos); // Debian's, none beside it
    // The temporary stream is closed at the end of this statement, so the library is on disk
    // before the next report looks for it.
    std::ofstream(program / "chart.min.js") << "/* the package's */";
    const std::string page = written();
    EXPECT_NE(page.find("<script>/* the package's */</script>"), std::string::npos);
    // The system's library must be gone from the page, not merely follow the program's own.
    EXPECT_EQ(page.find("Chart.js v"), std::string::npos);
}

// Runs a plan from the source tree through the command line, then reads back each stored run.
TEST(PlanLot, EveryRunOfAPlanKeepsTheLotItWasGiven) {
    profiles::TempFolder folder;
    const std::string db = (folder.path() / "results.sqlite").string();
    const std::string plan = std::string(KESTRAN_SOURCE_DIR) + "/plans/kr2401-final.plan";
    const cli::CliRun run =
        cli::RunCliLines({"--results", db, "plan", plan, "--serial", "SN-1", "--lot", "L-7"});
    EXPECT_EQ(run.status, 0);
    RunStore store(db);
    const std::vector<RunListing> runs = ListRuns(store.Database(), {.limit = 100});
    // More than one run proves that the steps were recorded beside the plan run; with a single one
    // the loop would say nothing about them.
    ASSERT_GT(runs.size(), 1u);
    for (const RunListing &listed : runs) {
        const std::optional<StoredRun> stored = LoadRun(store.Database(), listed.id);
        ASSERT_TRUE(stored && stored->context.plan);
        EXPECT_EQ(stored->context.plan->lot, "L-7") << listed.step;
    }
    // An empty lot and one with a tab are both refused as arguments, with the same message.
    for (const std::string lot : {"", "L\t7"}) {
        const cli::CliRun refused =
            cli::RunCliLines({"--results", db, "plan", plan, "--serial", "SN-2", "--lot", lot});
        EXPECT_EQ(refused.status, 2) << lot;
        ASSERT_FALSE(refused.err.empty());
        EXPECT_EQ(refused.err.front(),
                  "kestran-cli: plan: --lot takes a lot number of printable characters");
    }
}

// The figures are filled in by hand, so hostile texts reach the page without a database in
// between.
TEST(ReportPage, TextsFromTheDatabaseNeverBecomeMarkup) {
    ReportFigures figures;
    figures.total = {.group = "", .boards = 1, .planRuns = 1, .failed = 1};
    // This name goes into the charts' data, inside a script element. Entities are not decoded
    // there, so the less-than sign must be written as a JavaScript escape; left as it is, the name
    // would close the element and open a new one.
    figures.pareto = {{"</script><script>alert(2)</script>", 1, false}};
    figures.boards = {{.serial = "<script>alert(1)</script>",
                       .runs = {{"t", "bench & co", "plan", "fail"}},
                       .failedSteps = {}}};
    const std::string html =
        ReportHtml(figures, {.version = "2.1.0", .databases = {"it's.sqlite"}, .chartScript = ""});
    // The serial goes into the page's body, where markup characters have to become entities. The
    // checks below cover the ampersand and the apostrophe as well.
    EXPECT_EQ(html.find("alert(1)</script>"), std::string::npos);
    EXPECT_EQ(html.find("<script>alert(2)"), std::string::npos);
    EXPECT_NE(html.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(html.find("bench &amp; co"), std::string::npos);
    EXPECT_NE(html.find("it&#39;s.sqlite"), std::string::npos);
    // In the charts' data too: the step's name cannot end the data's script element.
    EXPECT_NE(html.find("\\u003c/script>\\u003cscript>alert(2)"), std::string::npos);
}

// The figures are empty in both cases; the given filters alone choose between the two
// explanations. The chart library is left out when there is nothing to draw.
TEST(ReportPage, AReportOfNothingSaysWhy) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> filters;
        const char *says;
    };
    const Case cases[] = {{{}, "The database holds no plan runs."},
                          {{{"--serial", "Z"}}, "No plan run matches the filters."}};
    for (const Case &c : cases) {
        const std::string html = ReportHtml({}, {.filters = c.filters, .chartScript = "CHART"});
        EXPECT_NE(html.find(c.says), std::string::npos) << c.says;
        EXPECT_EQ(html.find("CHART"), std::string::npos) << "no charts to draw";
    }
}

// One decimal is kept, also for a whole number. Zero of zero has no percentage and must not be
// divided.
TEST(ReportPage, PercentsOfNoWholeAreADash) {
    EXPECT_EQ(PercentText(1, 3), "33.3 %");
    EXPECT_EQ(PercentText(3, 3), "100.0 %");
    EXPECT_EQ(PercentText(0, 0), "-");
}

} // namespace
} // namespace kestran::results
