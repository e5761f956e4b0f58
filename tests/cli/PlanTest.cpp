// kestran-cli plan: a plan's steps judged against their limits, tried again as written, one
// overall verdict as the exit status, and every bad plan or limits file refused before
// anything runs.

#include "CliRun.h"

#include "profiles/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <regex>

namespace kestran::cli {
namespace {

using profiles::TempFolder;

// The plan's own lines ("@ plan ...", "@ step ...", "@ group ..."), without the commands' logs.
Lines PlanLines(const Lines &out) {
    Lines lines;
    // The log's order is kept, because the tests read the result by position. "@ plan" matches the
    // opening line, the verdict and the closing tally alike.
    for (const std::string &line : out)
        if (line.starts_with("@ plan") || line.starts_with("@ step") || line.starts_with("@ group"))
            lines.push_back(line);
    return lines;
}

// GoogleTest builds a new fixture object for each test, so a plan or limits file written by one
// test is not there for the next.
class PlanTest : public testing::Test {
protected:
    // Runs `plan` (with `limits` beside it as limits.ini) on the board SN-1.
    CliRun RunPlan(const std::string &plan, const std::string &limits = "",
                   std::vector<std::string> options = {}, const CliEnvironment &environment = {}) {
        // Written even when `limits` is empty, so that in a loop over cases a plan is not judged
        // by the limits of the case before. A plan uses the file when it says "limits =
        // limits.ini", a name resolved from the plan's own folder.
        folder_.Write("limits.ini", limits);
        // `options` is a copy, so the command can be appended to it. Global options must come
        // before the command word: {"--sim", "dut-silent"} becomes "--sim dut-silent plan
        // <folder>/test.plan --serial SN-1".
        options.insert(options.end(), {"plan", PlanFile(plan), "--serial", "SN-1"});
        return RunCliLines(options, environment);
    }
    // The fixed name matters: expected lines and messages such as "test.plan:1: step a" spell it
    // out. A second call in the same test reuses the name, so the path returned earlier then leads
    // to the newer text.
    std::string PlanFile(const std::string &text) {
        return folder_.Write("test.plan", text).string();
    }

    // Also holds the logs, events files and FIFOs the tests name. It lives as long as the fixture,
    // so the tests can read such files after the run has ended.
    TempFolder folder_;
};

// Two thresholds make three verdicts: a PER of 0.02 passes, 0.10 lies above 0.05 and is marginal,
// and 0.3 lies above 0.15 and fails.
constexpr const char *kPerLimits = "[per]\nmax = 0.15\nmarginal = 0.05\n";

TEST_F(PlanTest, EachVerdictMakesItsExitStatus) {
    struct Case {
        std::string plan;
        std::vector<std::string> options;
        int status;
        std::string verdict;
        std::string step; // the judged step's line, a pattern: the figure varies
    };
    // The first three cases run the same command, so the keys alone change the outcome. A step's
    // per-marginal replaces the file's 0.05 while the file's max of 0.15 still holds, as the
    // judged line shows. "marginal = pass" turns the exit status from 1 to 0 but leaves the
    // verdict MARGINAL. A bench that cannot measure gives 5, apart from the 1 of a board that
    // fails.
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
        // regex_match must cover the whole line, so text added before or after the judgement also
        // fails the case.
        EXPECT_TRUE(std::regex_match(lines[2], std::regex(c.step))) << lines[2];
        EXPECT_EQ(lines[3], c.verdict);
    }
}

TEST_F(PlanTest, AStepIsTriedAgainUntilItPassesOrItsAttemptsAreSpent) {
    // Three ways a step can end: burn passes at once and leaves two of its three attempts unused,
    // per spends both of its attempts and fails, and carrier still runs because per says "on-fail
    // = continue".
    const CliRun run = RunPlan("[step burn]\nrun = burn-id tx\nattempts = 3\n"
                               "[step per]\nrun = per --channel 2402 --power -18dbm --cycles 2\n"
                               "attempts = 2\non-fail = continue\nper-max = 0.1\n"
                               "[step carrier]\nrun = carrier\n");
    EXPECT_EQ(run.status, 1);
    const Lines lines = PlanLines(run.out);
    // The start line up to the attempt number, shared by both attempts. It is a pattern, so the
    // command's parentheses are escaped.
    const std::string per =
        R"(@ step 2 of 3: per \(per --channel 2402 --power -18dbm --cycles 2\), )";
    // The limit comes from the step's own per-max, with no limits file named. No marginal
    // threshold is set, so the text in parentheses ends after the maximum.
    const std::string failed =
        R"(@ step per: fail, PER 0\.3\d+ at 2402 MHz above 0\.1 \(PER at most 0\.1\))";
    // The tally at the end counts steps and not attempts: per fails twice but adds 1 to fail,
    // which with burn and carrier makes the 3 steps. A step with a single attempt, such as
    // carrier, has no "attempt 1 of 1" in its start line.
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
    // Equal sizes are needed before the loop, which uses one index for both lists.
    ASSERT_EQ(lines.size(), expected.size()) << testing::PrintToString(lines);
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(std::regex_match(lines[i], std::regex(expected[i]))) << lines[i];
}

TEST_F(PlanTest, AGroupIsTriedAgainWholeAndItsOnFailDecidesWhatFollows) {
    // low can pass on both tries, having no PER limit, while edge exceeds its 0.1 on both. The
    // group is therefore repeated because of its second member. ON_FAIL is a placeholder filled in
    // below.
    const std::string group = "[group radio]\nattempts = 2\non-fail = ON_FAIL\n"
                              "[step low]\ngroup = radio\nrun = per --channel 2441 --cycles 2\n"
                              "[step edge]\ngroup = radio\n"
                              "run = per --channel 2402 --power -18dbm --cycles 2\nper-max = 0.1\n"
                              "[step carrier]\nrun = carrier\n";
    for (const std::string onFail : {"stop", "continue"}) {
        SCOPED_TRACE(onFail);
        std::string plan = group;
        // 7 is the length of "ON_FAIL". The search respects case, so it finds the placeholder and
        // not the key "on-fail" before it.
        plan.replace(plan.find("ON_FAIL"), 7, onFail);
        const CliRun run = RunPlan(plan);
        EXPECT_EQ(run.status, 1);
        const Lines lines = PlanLines(run.out);
        const auto count = [&](const std::string &line) {
            return std::count(lines.begin(), lines.end(), line);
        };
        // Once and not twice: the second failure has no attempt left to announce.
        EXPECT_EQ(count("@ group radio: attempt 1 of 2 did not pass; again"), 1);
        // low passed the first time and yet runs again, which shows that the group is repeated
        // from its first step and not from the one that failed.
        EXPECT_EQ(count("@ step 1 of 3: low (per --channel 2441 --cycles 2), attempt 2"), 1);
        EXPECT_EQ(count("@ step carrier: pass"), onFail == "continue" ? 1 : 0);
        // Repeated steps count once by their outcome: low is the pass and edge the fail under both
        // settings. carrier is then either the second pass or the one step not run, so the tally
        // adds up to 3 either way.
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
        // No output at all, not even the plan's opening line, is the evidence that the refusal
        // came before the first step.
        EXPECT_TRUE(run.out.empty()) << testing::PrintToString(run.out);
        ASSERT_FALSE(run.err.empty());
        // Searched for and not compared whole, because the temporary folder's path stands in front
        // of the message and differs between runs.
        EXPECT_NE(run.err.front().find(c.message), std::string::npos) << run.err.front();
        // Named by the path it was given.
        EXPECT_NE(run.err.front().find(folder_.path().string()), std::string::npos)
            << run.err.front();
    }
}

// The guide's example (docs/plans.md): the sample plan passes a good board on the simulated
// bench, and a board that loses packets fails it after its group's second try.
TEST(SamplePlanTest, PassesAGoodBoardAndFailsALossyOne) {
    // Adjacent string literals join at compile time, so KESTRAN_SOURCE_DIR must be defined as a
    // quoted string.
    const std::string plan = KESTRAN_SOURCE_DIR "/plans/kr2401-final.plan";
    const CliRun good = RunCliLines({"--results", "none", "plan", plan, "--serial", "KR-1"});
    EXPECT_EQ(good.status, 0) << testing::PrintToString(good.err);
    EXPECT_TRUE(good.Says("@ plan verdict: PASS"));
    const CliRun lossy =
        RunCliLines({"--results", "none", "--sim", "loss=0.3", "plan", plan, "--serial", "KR-2"});
    EXPECT_EQ(lossy.status, 1);
    // The group's retry must show in the log before the FAIL verdict counts as the documented
    // behaviour; the exit status alone would not tell one try from two.
    EXPECT_TRUE(lossy.Says("@ group radio: attempt 1 of 2 did not pass; again"));
    EXPECT_TRUE(lossy.Says("@ plan verdict: FAIL"));
}

TEST_F(PlanTest, ASerialNumberIsRequired) {
    const std::string plan = PlanFile("[step a]\nrun = carrier\n");
    // No serial number, an empty one, and one holding a control character are refused alike. The
    // first list names its type because the loop's element type is deduced from it; bare braces
    // give nothing to deduce from.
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
    // The soak is long so that the interrupt arrives while per is still cycling. carrier stands
    // behind it to show what an interrupted plan leaves out.
    const CliRun run = RunPlan("[step soak]\nrun = per --channel 2441 --cycles 1000\n"
                               "[step carrier]\nrun = carrier\n",
                               "", {}, environment);
    // 128 plus the signal's number, 2 for SIGINT, as shells report a process ended by a signal.
    EXPECT_EQ(run.status, 130);
    const Lines lines = PlanLines(run.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[lines.size() - 2], "@ plan verdict: interrupted");
    // A step's start line is logged when it begins, so a count of 0 shows that carrier was not
    // begun, beyond not being judged.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "@ step 2 of 2: carrier (carrier)"), 0);
    ASSERT_EQ(run.err.size(), 1u);
    // How far per got is left open: the fixed words before the cycle count are checked here and
    // the list of steps not run after it.
    EXPECT_TRUE(
        run.err.front().starts_with("kestran-cli: interrupted by SIGINT; per stopped after"))
        << run.err.front();
    EXPECT_TRUE(run.err.front().ends_with("; steps not run: carrier")) << run.err.front();
}

// --events: the plan's events as JSON Lines, one a line, alike in a file, on standard output
// (the log then on standard error) and on a descriptor given open.
TEST_F(PlanTest, ThePlansEventsGoWhereEventsSays) {
    const std::string plan =
        PlanFile("[step link]\nrun = swb-sp\nattempts = 2\n"
                 "[step per]\nrun = per --channel 2402 --power -18dbm --cycles 2\nper-max = 0.1\n"
                 "attempts = 2\non-fail = continue\n[step carrier]\nrun = carrier\n");
    // The runs differ in their target alone, so their events can be compared with one another. The
    // operator is given because plan_began carries it.
    const auto run = [&](const std::string &target) {
        return RunCliLines({"--results", "none", "--operator", "ann", "--events", target, "plan",
                            plan, "--serial", "SN-1"});
    };
    const std::string per = R"("name": "per", "command": "per --channel 2402 --power -18dbm )"
                            R"(--cycles 2", )";
    // Used for both attempts, so the pattern leaves the PER's further digits open. Braces are
    // escaped, as a regular expression would read them as a repeat count.
    const std::string perFailed =
        R"(\{"event": "step_judged", "step": 2, "name": "per", "verdict": "fail", "why": "PER )"
        R"(0\.3\d* at 2402 MHz above 0\.1", "limits": "PER at most 0\.1"\})";
    // Ten events for three steps: one at each end of the plan, and a begin and a judgement for
    // each of the four attempts made, of which per has two. Unlike the log, an event gives
    // "attempt" and "attempts" even when there is just one.
    const std::vector<std::string> expected = {
        R"(\{"event": "plan_began", "plan": "test\.plan", "serial": "SN-1", "operator": "ann", )"
        R"("steps": 3\})",
        R"(\{"event": "step_attempt_began", "step": 1, "steps": 3, "name": "link", )"
        R"("command": "swb-sp", "attempt": 1, "attempts": 2\})",
        R"(\{"event": "step_judged", "step": 1, "name": "link", "verdict": "pass", "why": "", )"
        R"("limits": ""\})",
        R"(\{"event": "step_attempt_began", "step": 2, "steps": 3, )" + per +
            R"("attempt": 1, "attempts": 2\})",
        perFailed,
        R"(\{"event": "step_attempt_began", "step": 2, "steps": 3, )" + per +
            R"("attempt": 2, "attempts": 2\})",
        perFailed,
        R"(\{"event": "step_attempt_began", "step": 3, "steps": 3, "name": "carrier", )"
        R"("command": "carrier", "attempt": 1, "attempts": 1\})",
        R"(\{"event": "step_judged", "step": 3, "name": "carrier", "verdict": "pass", )"
        R"("why": "", "limits": ""\})",
        R"(\{"event": "plan_ended", "verdict": "fail", "pass": 2, "marginal": 0, "fail": 1, )"
        R"("error": 0, "not_run": 0\})"};

    const std::string file = (folder_.path() / "events.jsonl").string();
    const CliRun toFile = run(file);
    EXPECT_EQ(toFile.status, 1);
    // Checked against the patterns here, then used as the exact text the other two targets must
    // give. That comparison also needs the simulated PER to come out the same, digit for digit, in
    // each run.
    const Lines events = ReadLines(file);
    ASSERT_EQ(events.size(), expected.size()) << testing::PrintToString(events);
    for (size_t i = 0; i < events.size(); ++i)
        EXPECT_TRUE(std::regex_match(events[i], std::regex(expected[i]))) << events[i];
    EXPECT_TRUE(toFile.Says("@ plan verdict: FAIL")); // the log as it was

    const CliRun toStandardOutput = run("-");
    EXPECT_EQ(toStandardOutput.status, 1);
    // Equality over the whole output shows that no log line is mixed in, so a reader can parse
    // standard output as JSON Lines.
    EXPECT_EQ(toStandardOutput.out, events);
    EXPECT_NE(
        std::find(toStandardOutput.err.begin(), toStandardOutput.err.end(), "@ plan verdict: FAIL"),
        toStandardOutput.err.end());

    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // The pipe is read after the run has returned, so the events must fit in the pipe's buffer. A
    // much longer plan here would block on a write with nobody reading.
    const CliRun toDescriptor = run("fd:" + std::to_string(ends[1]));
    ::close(ends[1]);
    std::string piped;
    char buffer[4096];
    // read returns 0 once no write end is open, which is why this process closes its own before
    // the loop. Left open, it would keep the last read waiting for ever.
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        piped.append(buffer, static_cast<size_t>(n));
    ::close(ends[0]);
    EXPECT_EQ(toDescriptor.status, 1);
    EXPECT_EQ(SplitLines(piped), events);
    // The last event ends its line too, so a reader that waits for whole lines gets it.
    EXPECT_TRUE(piped.ends_with("}\n"));
}

// A target that cannot take the events, or that another output of the run writes, is refused
// before anything runs.
TEST_F(PlanTest, AnEventsTargetThatCannotBeWrittenIsRefused) {
    const std::string log = (folder_.path() / "run.log").string();
    const std::string events = (folder_.path() / "e.jsonl").string();
    // A descriptor that is open but does not allow writing, unlike fd:1000000, which is well
    // formed but not open. Both give "Bad file descriptor". It must stay open until the loop is
    // done, or its case would test a closed number instead.
    const int readOnly = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(readOnly, 0);
    struct Case {
        std::vector<std::string> options;
        std::string plan;
        std::string message; // standard error's first line holds it
    };
    const std::string carrier = "[step a]\nrun = carrier\n";
    // Three kinds of refusal: a path or descriptor that cannot be written, an "fd:" whose rest is
    // not a descriptor number, and a target another output already has. When the clash is with a
    // step's --csv, the message starts with the plan's file and line, because the plan has to be
    // read to find it.
    const Case cases[] = {
        {{"--events", (folder_.path() / "no" / "e.jsonl").string()},
         carrier,
         "kestran-cli: --events: cannot write '" + (folder_.path() / "no" / "e.jsonl").string() +
             "': No such file or directory"},
        {{"--events", "fd:"},
         carrier,
         "kestran-cli: --events 'fd:': fd: takes a file descriptor's"},
        {{"--events", "fd:3x"}, carrier, "kestran-cli: --events 'fd:3x': fd: takes a file"},
        {{"--events", "fd:-1"}, carrier, "kestran-cli: --events 'fd:-1': fd: takes a file"},
        {{"--events", "fd:1000000"},
         carrier,
         "kestran-cli: --events: cannot write 'fd:1000000': Bad file descriptor"},
        {{"--events", "fd:" + std::to_string(readOnly)},
         carrier,
         "kestran-cli: --events: cannot write 'fd:" + std::to_string(readOnly) +
             "': Bad file descriptor"},
        {{"--log", log, "--events", log},
         carrier,
         "kestran-cli: --events '" + log + "' is the --log file"},
        {{"--events", events},
         "[step a]\nrun = per --cycles 1 --csv " + events + "\n",
         "test.plan:1: step a: per: --csv '" + events + "' is the --events file"},
        {{"--events", "-"},
         "[step a]\nrun = per --cycles 1 --csv -\n",
         "test.plan:1: step a: per: --csv - is standard output, where the events go"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.options));
        const CliRun run = RunPlan(c.plan, "", c.options);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.empty()) << testing::PrintToString(run.out);
        ASSERT_FALSE(run.err.empty());
        EXPECT_NE(run.err.front().find(c.message), std::string::npos) << run.err.front();
    }
    ::close(readOnly);
}

// An interrupt while the events' FIFO waits for its reader ends the run before anything runs.
TEST_F(PlanTest, AnInterruptWhileTheEventsFifoWaitsRunsNothing) {
    const std::string fifo = (folder_.path() / "events.fifo").string();
    // Opening a FIFO for writing waits until some process opens it for reading. None does here, so
    // the run is still waiting when the interrupt comes.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    CliEnvironment environment;
    environment.interrupts = InterruptAfter(SIGINT, 1000);
    const CliRun run = RunPlan("[step a]\nrun = carrier\n", "", {"--events", fifo}, environment);
    EXPECT_EQ(run.status, 130);
    EXPECT_TRUE(run.out.empty()) << testing::PrintToString(run.out);
    // The whole of standard error is compared, so nothing else, such as a verdict or a list of
    // steps not run, may be printed.
    EXPECT_EQ(run.err, Lines{"kestran-cli: interrupted by SIGINT while the --events FIFO had no "
                             "reader; no command was run"});
}

// Events that cannot be written are a failed write, as any output's: status 4, said, and the
// plan goes no further than the step under way.
TEST_F(PlanTest, AnEventsWriteThatFailsFailsTheRun) {
    // /dev/full can be opened for writing but fails each write with "No space left on device". The
    // target therefore gets past the check at the start and fails once events are written.
    const CliRun run =
        RunPlan("[step a]\nrun = swb-sp\n[step b]\nrun = carrier\n", "", {"--events", "/dev/full"});
    EXPECT_EQ(run.status, 4);
    EXPECT_NE(std::find(run.err.begin(), run.err.end(),
                        "kestran-cli: cannot write '/dev/full': No space left on device"),
              run.err.end())
        << testing::PrintToString(run.err);
    // Step a is carried through to its judgement although the events are lost. Step b is not
    // begun, even though a passed and nothing else would have stopped the plan.
    EXPECT_TRUE(run.Says("@ step a: pass"));
    EXPECT_FALSE(run.Says("@ step 2 of 2: b (carrier)"));
}

} // namespace
} // namespace kestran::cli
