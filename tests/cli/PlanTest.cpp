// kestran-cli plan: a plan's steps judged against their limits, tried again as written, one
// overall verdict as the exit status, and every bad plan or limits file refused before
// anything runs.

#include "CliRun.h"

#include "profiles/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <regex>

namespace kestran::cli {
namespace {

using profiles::TempFolder;

// The plan's own lines ("@ plan ...", "@ step ...", "@ group ..."), without the commands' logs.
Lines PlanLines(const Lines &out) {
    Lines lines;
    for (const std::string &line : out)
        if (line.starts_with("@ plan") || line.starts_with("@ step") || line.starts_with("@ group"))
            lines.push_back(line);
    return lines;
}

class PlanTest : public testing::Test {
protected:
    // Runs `plan` (with `limits` beside it as limits.ini) on the board SN-1.
    CliRun RunPlan(const std::string &plan, const std::string &limits = "",
                   std::vector<std::string> options = {}, const CliEnvironment &environment = {}) {
        folder_.Write("limits.ini", limits);
        options.insert(options.end(), {"plan", PlanFile(plan), "--serial", "SN-1"});
        return RunCliLines(options, environment);
    }
    std::string PlanFile(const std::string &text) {
        return folder_.Write("test.plan", text).string();
    }

    TempFolder folder_;
};

constexpr const char *kPerLimits = "[per]\nmax = 0.15\nmarginal = 0.05\n";

TEST_F(PlanTest, EachVerdictMakesItsExitStatus) {
    struct Case {
        std::string plan;
        std::vector<std::string> options;
        int status;
        std::string verdict;
        std::string step; // the judged step's line, a pattern: the figure varies
    };
    const Case cases[] = {
        // The channel's PER on the simulated bench lies between 0.01 and 0.04.
        {"[plan]\nlimits = limits.ini\n[step per]\nrun = per --channel 2441 --cycles 5\n",
         {},
         0,
         "@ plan verdict: PASS",
         R"(@ step per: pass, PER 0\.0\d+ at 2441 MHz \(PER at most 0\.15, marginal above 0\.05\))"},
        {"[plan]\nlimits = limits.ini\n[step per]\nrun = per --channel 2441 --cycles 5\n"
         "per-marginal = 0.01\n",
         {},
         1,
         "@ plan verdict: MARGINAL",
         R"(@ step per: marginal, PER 0\.0[1-4]\d* at 2441 MHz above the marginal 0\.01 )"
         R"(\(PER at most 0\.15, marginal above 0\.01\))"},
        {"[plan]\nlimits = limits.ini\nmarginal = pass\n[step per]\n"
         "run = per --channel 2441 --cycles 5\nper-marginal = 0.01\n",
         {},
         0,
         "@ plan verdict: MARGINAL",
         R"(@ step per: marginal, PER 0\.0[1-4]\d* at 2441 MHz above the marginal 0\.01 )"
         R"(\(PER at most 0\.15, marginal above 0\.01\))"},
        {"[plan]\nlimits = limits.ini\n[step per]\nrun = per --channel 2402 --power -18dbm "
         "--cycles 5\n",
         {},
         1,
         "@ plan verdict: FAIL",
         R"(@ step per: fail, PER 0\.3\d+ at 2402 MHz above 0\.15 \(PER at most 0\.15, )"
         R"(marginal above 0\.05\))"},
        // No DUT answering: the bench could not ask, the board is not failed.
        {"[step link]\nrun = set-channel 2440\n",
         {"--sim", "dut-silent"},
         5,
         "@ plan verdict: bench error — not the board's fault",
         "@ step link: error, no DUT on the single-wire bus"},
        {"[plan]\nlimits = limits.ini\n[step per]\nrun = per --cycles 2\n",
         {"--sim", "no-usb=0"},
         5,
         "@ plan verdict: bench error — not the board's fault",
         "@ step per: error, no PER TX board"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.plan);
        const CliRun run = RunPlan(c.plan, kPerLimits, c.options);
        EXPECT_EQ(run.status, c.status) << testing::PrintToString(run.err);
        const Lines lines = PlanLines(run.out);
        ASSERT_GE(lines.size(), 4u) << testing::PrintToString(run.out);
        EXPECT_TRUE(std::regex_match(lines[2], std::regex(c.step))) << lines[2];
        EXPECT_EQ(lines[3], c.verdict);
    }
}

TEST_F(PlanTest, AStepIsTriedAgainUntilItPassesOrItsAttemptsAreSpent) {
    const CliRun run = RunPlan("[step burn]\nrun = burn-id tx\nattempts = 3\n"
                               "[step per]\nrun = per --channel 2402 --power -18dbm --cycles 2\n"
                               "attempts = 2\non-fail = continue\nper-max = 0.1\n"
                               "[step carrier]\nrun = carrier\n");
    EXPECT_EQ(run.status, 1);
    const Lines lines = PlanLines(run.out);
    const std::string per =
        R"(@ step 2 of 3: per \(per --channel 2402 --power -18dbm --cycles 2\), )";
    const std::string failed =
        R"(@ step per: fail, PER 0\.3\d+ at 2402 MHz above 0\.1 \(PER at most 0\.1\))";
    const std::vector<std::string> expected = {
        "@ plan test\\.plan: serial SN-1, operator .+, 3 steps",
        R"(@ step 1 of 3: burn \(burn-id tx\), attempt 1 of 3)",
        R"(@ step burn: pass \(ID read back as written\))",
        per + "attempt 1 of 2",
        failed,
        per + "attempt 2 of 2",
        failed,
        R"(@ step 3 of 3: carrier \(carrier\))",
        "@ step carrier: pass",
        "@ plan verdict: FAIL",
        "@ plan steps: 2 pass, 0 marginal, 1 fail, 0 error, 0 not run"};
    ASSERT_EQ(lines.size(), expected.size()) << testing::PrintToString(lines);
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(std::regex_match(lines[i], std::regex(expected[i]))) << lines[i];
}

TEST_F(PlanTest, AGroupIsTriedAgainWholeAndItsOnFailDecidesWhatFollows) {
    const std::string group = "[group radio]\nattempts = 2\non-fail = ON_FAIL\n"
                              "[step low]\ngroup = radio\nrun = per --channel 2441 --cycles 2\n"
                              "[step edge]\ngroup = radio\n"
                              "run = per --channel 2402 --power -18dbm --cycles 2\nper-max = 0.1\n"
                              "[step carrier]\nrun = carrier\n";
    for (const std::string onFail : {"stop", "continue"}) {
        SCOPED_TRACE(onFail);
        std::string plan = group;
        plan.replace(plan.find("ON_FAIL"), 7, onFail);
        const CliRun run = RunPlan(plan);
        EXPECT_EQ(run.status, 1);
        const Lines lines = PlanLines(run.out);
        const auto count = [&](const std::string &line) {
            return std::count(lines.begin(), lines.end(), line);
        };
        EXPECT_EQ(count("@ group radio: attempt 1 of 2 did not pass; again"), 1);
        EXPECT_EQ(count("@ step 1 of 3: low (per --channel 2441 --cycles 2), attempt 2"), 1);
        EXPECT_EQ(count("@ step carrier: pass"), onFail == "continue" ? 1 : 0);
        EXPECT_EQ(lines.back(),
                  onFail == "continue"
                      ? "@ plan steps: 2 pass, 0 marginal, 1 fail, 0 error, 0 not run"
                      : "@ plan steps: 1 pass, 0 marginal, 1 fail, 0 error, 1 not run");
    }
}

TEST_F(PlanTest, ABadPlanOrLimitsFileIsRefusedBeforeAnythingRuns) {
    struct Case {
        std::string plan;
        std::string limits;
        std::string message; // after the plan folder's path
    };
    const Case cases[] = {
        {"[step a]\nrun = fly\n", "", "test.plan:1: step a: unknown command 'fly'"},
        {"[step a]\nrun = per --power 9dbm --cycles 1\n", "",
         "test.plan:1: step a: per: '9dbm' is not in the power list"},
        {"[step a]\nrun = per --channel 2441\n", "",
         "test.plan:1: step a: per needs --cycles N in a plan, which must end"},
        {"[step a]\nrun = per --cycles 1 --max-per 0.1\n", "",
         "test.plan:1: step a: the PER limit is per-max, in the step or the limits file, not "
         "--max-per"},
        {"[step a]\nrun = results list\n", "",
         "test.plan:1: step a: a plan runs bench commands, not 'results'"},
        {"[plan]\nlimits = limits.ini\n[step a]\nrun = carrier\n", "[rssi]\nmin = -20\nmax = -70\n",
         "limits.ini:1: min -20 dBm is above max -70 dBm"},
        {"[plan]\nlimits = limits.ini\n[step a]\nrun = carrier\n", "[per 2441 9dbm]\nmax = 0.1\n",
         "limits.ini:1: '9dbm' is not a power of the profile"},
        {"[plan]\nlimits = limits.ini\n[step a]\nrun = carrier\n",
         "[product]\nprofile = kr2501.ini\n",
         "limits.ini: limits for the profile kr2501.ini, not for kr2401.ini"},
        {"[plan]\nlimits = missing.ini\n[step a]\nrun = carrier\n", "",
         "missing.ini': No such file or directory"},
        {"[step a]\nrun = carrier\nattempts = many\n", "",
         "test.plan:3: key 'attempts': 'many' is not a number"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.plan);
        const CliRun run = RunPlan(c.plan, c.limits);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.empty()) << testing::PrintToString(run.out);
        ASSERT_FALSE(run.err.empty());
        EXPECT_NE(run.err.front().find(c.message), std::string::npos) << run.err.front();
        // Named by the path it was given.
        EXPECT_NE(run.err.front().find(folder_.path().string()), std::string::npos)
            << run.err.front();
    }
}

// The guide's example (docs/plans.md): the sample plan passes a good board on the simulated
// bench, and a board that loses packets fails it after its group's second try.
TEST(SamplePlanTest, PassesAGoodBoardAndFailsALossyOne) {
    const std::string plan = KESTRAN_SOURCE_DIR "/plans/kr2401-final.plan";
    const CliRun good = RunCliLines({"--results", "none", "plan", plan, "--serial", "KR-1"});
    EXPECT_EQ(good.status, 0) << testing::PrintToString(good.err);
    EXPECT_TRUE(good.Says("@ plan verdict: PASS"));
    const CliRun lossy =
        RunCliLines({"--results", "none", "--sim", "loss=0.3", "plan", plan, "--serial", "KR-2"});
    EXPECT_EQ(lossy.status, 1);
    EXPECT_TRUE(lossy.Says("@ group radio: attempt 1 of 2 did not pass; again"));
    EXPECT_TRUE(lossy.Says("@ plan verdict: FAIL"));
}

TEST_F(PlanTest, ASerialNumberIsRequired) {
    const std::string plan = PlanFile("[step a]\nrun = carrier\n");
    for (const std::vector<std::string> &args : {std::vector<std::string>{"plan", plan},
                                                 {"plan", plan, "--serial", ""},
                                                 {"plan", plan, "--serial", "SN\x01"}}) {
        const CliRun run = RunCliLines(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.empty());
    }
}

TEST_F(PlanTest, AnInterruptStopsThePlanAndNothingFurtherRuns) {
    CliEnvironment environment;
    environment.interrupts = InterruptAfter(SIGINT, 40);
    const CliRun run = RunPlan("[step soak]\nrun = per --channel 2441 --cycles 1000\n"
                               "[step carrier]\nrun = carrier\n",
                               "", {}, environment);
    EXPECT_EQ(run.status, 130);
    const Lines lines = PlanLines(run.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[lines.size() - 2], "@ plan verdict: interrupted");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "@ step 2 of 2: carrier (carrier)"), 0);
    ASSERT_EQ(run.err.size(), 1u);
    EXPECT_TRUE(
        run.err.front().starts_with("kestran-cli: interrupted by SIGINT; per stopped after"))
        << run.err.front();
    EXPECT_TRUE(run.err.front().ends_with("; steps not run: carrier")) << run.err.front();
}

} // namespace
} // namespace kestran::cli
