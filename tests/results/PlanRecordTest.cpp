// What `kestran-cli results` shows of a test plan's runs: a board's history by its serial, the
// plan's lines of a run, and its exports.

#include "PlanRuns.h"
#include "cli/CliRun.h"

#include "campaign/CsvTables.h"
#include "profiles/TempFolder.h"
#include "results/store/RunQueries.h"
#include "results/store/RunStore.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kestran::results {
namespace {

using namespace std::chrono_literals;

// 20000 hours are 833 days and 8 hours past the clock's epoch, which the tables below print as
// 1972-04-13T08:00:00.000Z. Every expected time is this plus a run's offset, so changing it
// changes those strings.
const campaign::WallTime kStart = campaign::WallTime{} + 20000h;

// Each test gets its own folder and database, filled by SetUp and then read back through the
// command line. Run numbers follow recording order: 1 to 4 are SN-1's plan, 5 belongs to no plan,
// 6 to 9 are SN-2's plan. The tests name runs by these numbers, so a run added anywhere but at the
// end shifts them.
class PlanResults : public testing::Test {
protected:
    void SetUp() override {
        RunRecorder recorder(OpenRunStore(database_));
        RecordBoardPlan(recorder, "bench-2", "SN-1", kStart);
        // This run sets neither a plan nor a profile, so the tests can see how such a run looks
        // among planned ones. Its start, 10 s in, falls between the two boards' plans.
        recorder.Begin({.uuid = NewRunUuid(),
                        .command = "swb-sp",
                        .kind = "swb-sp",
                        .started = kStart + 10s,
                        .version = "2.1.0",
                        .station = "bench-2",
                        .operatorName = "ann",
                        .adapter = "simulated bench",
                        .boards = "dut"});
        // No outcome is given here, and the list is expected to show this run as passed.
        recorder.End({.ended = kStart + 11s});
        RecordBoardPlan(recorder, "bench-2", "SN-2", kStart + 20s);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so a recording problem is
        // reported here and not as a puzzling mismatch in the output.
        ASSERT_EQ(recorder.Failure(), "");
    }
    // Puts the database option ahead of the subcommand, so a test passes just the arguments it is
    // about.
    cli::CliRun Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--results", database_.string()});
        return cli::RunCliLines(args);
    }

    profiles::TempFolder folder_;
    // Initialized from folder_, so it must stay declared after it.
    std::filesystem::path database_ = folder_.path() / "results.sqlite";
};

// Run identifiers are made afresh by NewRunUuid on each recording, so an expected line can't hold
// a fixed one and reads it from the store instead.
std::string Uuid(const std::filesystem::path &database, int64_t run) {
    RunStore store(database);
    return LoadRun(store.Database(), run).value().context.uuid;
}

// Compares whole lines, so indentation and a trailing comma are part of the match.
bool Has(const cli::Lines &lines, const std::string &line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(PlanResults, ABoardsHistoryIsListedByItsSerial) {
    const cli::CliRun board = Run({"results", "list", "--serial", "SN-1"});
    EXPECT_EQ(board.status, 0);
    // Newest run first. PER comes from packets received out of 1000: 940 gives 0.06 and 960 gives
    // 0.04. Runs that aren't PER steps show a dash, and the run with an empty step name is shown
    // as the plan's own run.
    EXPECT_EQ(
        board.out,
        (cli::Lines{"run  started (UTC)             serial  step                outcome  verdict   "
                    "PER   adapter          profile     command",
                    "4    1972-04-13T08:00:03.000Z  SN-1    plan's own run      failed   error     "
                    "-     simulated bench  kr2401.ini  plan board-check.plan --serial SN-1",
                    "3    1972-04-13T08:00:02.000Z  SN-1    link attempt 1      failed   error     "
                    "-     simulated bench  kr2401.ini  swb-sp --cycles 1",
                    "2    1972-04-13T08:00:01.000Z  SN-1    per-2440 attempt 2  passed   marginal  "
                    "0.04  simulated bench  kr2401.ini  per --cycles 1",
                    "1    1972-04-13T08:00:00.000Z  SN-1    per-2440 attempt 1  failed   fail      "
                    "0.06  simulated bench  kr2401.ini  per --cycles 1"}));
    const cli::CliRun other = Run({"results", "list", "--serial", "SN-2", "--kind", "per"});
    ASSERT_EQ(other.out.size(), 3u);
    // rfind from position 0 can match only at the start, so this is a prefix check. Run 7 is
    // SN-2's second attempt, recorded at 20 s + 1 s, and comes before run 6.
    EXPECT_EQ(other.out[1].rfind("7    1972-04-13T08:00:21.000Z  SN-2    per-2440 attempt 2", 0),
              0u);
    // An unknown serial is no error: the header alone is printed.
    EXPECT_EQ(Run({"results", "list", "--serial", "SN-9"}).out.size(), 1u);
    // A run of no plan among them has none; a list of no plan's runs has no such columns.
    const cli::CliRun all = Run({"results", "list"});
    // The header and nine runs. With the newest first, run 5 lands at index 5, after 9, 8, 7 and
    // 6.
    ASSERT_EQ(all.out.size(), 10u);
    EXPECT_EQ(all.out[5],
              "5    1972-04-13T08:00:10.000Z  -       -                   passed   -         -     "
              "simulated bench  -           swb-sp");
    // The link steps are of kind swb-sp too, but they failed, so run 5 alone is left and the
    // serial and step columns go.
    EXPECT_EQ(Run({"results", "list", "--outcome", "passed", "--kind", "swb-sp"}).out,
              (cli::Lines{"run  started (UTC)             outcome  verdict  PER  adapter          "
                          "profile  command",
                          "5    1972-04-13T08:00:10.000Z  passed   -        -    simulated bench  "
                          "-        swb-sp"}));
}

TEST_F(PlanResults, AShownRunHasItsPlansLines) {
    // Run 4 is the plan's own run, and its identifier is the one every run of SN-1's plan carries.
    // Runs 2 and 4 must therefore show the same line.
    const std::string planRun = "plan run:          " + Uuid(database_, 4);
    const cli::Lines common = {
        "verdict:           -",
        "serial:            SN-1",
        "plan:              board check (board-check.plan)",
        "plan sha256:       " + std::string(kPlanSha256),
        "limits sha256:     " + std::string(kLimitsSha256),
        planRun,
    };
    struct Case {
        std::string run;
        cli::Lines rest;
    };
    const Case cases[] = {
        {"2",
         {"step:              per-2440 attempt 2",
          "limits:            PER at most 0.05, marginal above 0.03", "step verdict:      marginal",
          "sent to server:    -"}},
        {"4",
         {"step:              plan's own run", "limits:            -", "plan verdict:      error",
          "sent to server:    -"}},
    };
    for (const Case &c : cases) {
        const cli::CliRun show = Run({"results", "show", c.run});
        EXPECT_EQ(show.status, 0);
        const auto verdict = std::find(show.out.begin(), show.out.end(), common.front());
        ASSERT_NE(verdict, show.out.end());
        cli::Lines expected = common;
        expected.insert(expected.end(), c.rest.begin(), c.rest.end());
        // The six common lines and the case's four must stand together in this order, so an extra
        // line among them fails the test too.
        EXPECT_EQ(cli::Lines(verdict, verdict + static_cast<long>(expected.size())), expected)
            << "run " << c.run;
    }
    const cli::CliRun outside = Run({"results", "show", "5"});
    // The prefix "step" without a colon covers both the step line and the step verdict line.
    EXPECT_FALSE(std::any_of(outside.out.begin(), outside.out.end(), [](const std::string &line) {
        return line.starts_with("serial:") || line.starts_with("step");
    }));
}

TEST_F(PlanResults, ExportsCarryThePlan) {
    const cli::CliRun json = Run({"results", "export", "2", "--format", "json"});
    const cli::Lines plan = {"  \"plan\": {",
                             "    \"serial\": \"SN-1\",",
                             "    \"plan\": \"board check\",",
                             "    \"plan_file\": \"board-check.plan\",",
                             "    \"plan_sha256\": \"" + std::string(kPlanSha256) + "\",",
                             "    \"limits_sha256\": \"" + std::string(kLimitsSha256) + "\",",
                             "    \"plan_run\": \"" + Uuid(database_, 4) + "\",",
                             "    \"step\": \"per-2440\",",
                             "    \"attempt\": 2,",
                             "    \"limits\": \"PER at most 0.05, marginal above 0.03\",",
                             "    \"step_verdict\": \"marginal\"",
                             "  },"};
    const auto at = std::find(json.out.begin(), json.out.end(), plan.front());
    ASSERT_NE(at, json.out.end());
    // Pins the place of the plan object, straight after the exit status, which is 0 because run 2
    // passed.
    EXPECT_EQ(*(at - 1), "  \"exit_status\": 0,");
    EXPECT_EQ(cli::Lines(at, at + static_cast<long>(plan.size())), plan);
    // An empty step and attempt 0 are exported as null, while the plan's overall verdict still
    // goes under step_verdict.
    const cli::CliRun own = Run({"results", "export", "4", "--format", "json"});
    EXPECT_TRUE(Has(own.out, "    \"step\": null,"));
    EXPECT_TRUE(Has(own.out, "    \"attempt\": null,"));
    EXPECT_TRUE(Has(own.out, "    \"step_verdict\": \"error\""));

    const cli::CliRun csv = Run({"results", "export", "7", "--format", "csv"});
    ASSERT_EQ(csv.out.size(), 2u);
    // The plan's columns are added after the usual per-cycle ones, so those keep their positions.
    EXPECT_EQ(csv.out[0], std::string(campaign::kPerCycleHeader) + ",serial,step,attempt");
    EXPECT_TRUE(csv.out[1].ends_with(",0.04,ok,simulated bench,2.1.0,SN-2,per-2440,2"))
        << csv.out[1];

    // The step's verdict decides: a marginal attempt passes, a bench error is an error.
    struct Case {
        std::string run;
        std::string counts;
        std::string testCase;
        // The line expected inside the test case; empty when the case must have none.
        std::string problem;
    };
    // Runs 1 and 3 both have the outcome failed, yet one counts as a failure and the other as an
    // error.
    const Case cases[] = {
        {"1", "tests=\"1\" failures=\"1\" errors=\"0\"",
         "per-2440 attempt 1: 2440 MHz - -: PER 0.06, limit PER at most 0.05, marginal above "
         "0.03",
         "      <failure message=\"PER 0.06 above 0.05\"/>"},
        {"2", "tests=\"1\" failures=\"0\" errors=\"0\"",
         "per-2440 attempt 2: 2440 MHz - -: PER 0.04, limit PER at most 0.05, marginal above "
         "0.03",
         ""},
        {"3", "tests=\"1\" failures=\"0\" errors=\"1\"", "link attempt 1: swb-sp --cycles 1",
         "      <error message=\"VK58 EVK: Not Found\"/>"},
        {"4", "tests=\"1\" failures=\"0\" errors=\"1\"", "plan board-check.plan --serial SN-1",
         "      <error message=\"bench error: link\"/>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("run " + c.run);
        const cli::Lines xml = Run({"results", "export", c.run, "--format", "junit"}).out;
        ASSERT_GT(xml.size(), 3u);
        EXPECT_NE(xml[2].find(c.counts), std::string::npos) << xml[2];
        EXPECT_TRUE(Has(xml, "      <property name=\"serial\" value=\"SN-1\"/>"));
        const auto testCase = std::find_if(xml.begin(), xml.end(), [](const std::string &line) {
            return line.starts_with("    <testcase ");
        });
        ASSERT_NE(testCase, xml.end());
        // The space before name keeps this from matching the end of a longer attribute such as
        // classname, and the closing quote rejects a longer value.
        EXPECT_NE(testCase->find(" name=\"" + c.testCase + "\""), std::string::npos) << *testCase;
        // A test case without a problem is a self-closing element; otherwise the problem is on the
        // very next line.
        EXPECT_EQ(testCase->ends_with("/>"), c.problem.empty()) << *testCase;
        if (!c.problem.empty())
            EXPECT_EQ(*(testCase + 1), c.problem);
    }
}

} // namespace
} // namespace kestran::results
