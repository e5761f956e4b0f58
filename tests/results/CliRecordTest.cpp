// kestran-cli records every command it runs, and reads its records back: what a run measured,
// how it ended, its exports; a database it cannot record in fails the exit status, never the
// measurement.

#include "cli/CliRun.h"

#include "campaign/CsvTables.h"
#include "platform/Version.h"

#include "profiles/TempFolder.h"
#include "results/store/RunQueries.h"
#include "results/store/RunStore.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

#include <sqlite3.h>

namespace kestran::cli {
namespace {

using profiles::TempFolder;

// Runs the command line in process against a results database in a temporary folder, then checks
// the records through the store or through the results commands. Run names the database ahead of
// the arguments, and Stored opens the same file afresh, so the assertions see what reached the
// file. Runs are numbered from 1 in a new database, and the tests pick records by that number, so
// the order of the recorded commands matters. A plan takes its number as it begins, ahead of its
// steps: with the plan as run 1, its first attempt is run 2.
class CliRecord : public testing::Test {
protected:
    // The database option goes in front because it is a global one, as --sim and --operator are,
    // and those come before the command word. The list is taken by value, so a caller's own list,
    // such as a case's, keeps its arguments unchanged.
    CliRun Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--results", database_.string()});
        return RunCliLines(args);
    }
    // A missing run is a non-fatal failure that yields a default StoredRun. An ASSERT macro could
    // not be used here, since it needs a function that returns void. The store is opened and
    // closed within the call, so it holds nothing open while the next command runs.
    results::StoredRun Stored(int64_t id) {
        results::RunStore store(database_);
        std::optional<results::StoredRun> run = results::LoadRun(store.Database(), id);
        EXPECT_TRUE(run) << "no run " << id;
        return run.value_or(results::StoredRun{});
    }

    // Must stay ahead of database_, whose initializer reads this folder's path: members are
    // initialized in the order they are declared.
    TempFolder folder_;
    std::filesystem::path database_ = folder_.path() / "results.sqlite";
};

// The simulated loss of 0.5 lies far above the limit of 0.05, so the run ends with status 1: a
// measurement that was made and judged failed, not a command that could not run.
TEST_F(CliRecord, APerRunIsRecordedWithItsCyclesVerdictAndLog) {
    const CliRun run = Run({"--sim", "loss=0.5", "--operator", "ann", "per", "--channel", "2440",
                            "--cycles", "3", "--max-per", "0.05"});
    ASSERT_EQ(run.status, 1);
    const results::StoredRun stored = Stored(1);
    // The command holds its own word and options. The global options before it are left out here
    // and show up as the operator and the adapter instead.
    EXPECT_EQ(stored.context.command, "per --channel 2440 --cycles 3 --max-per 0.05");
    EXPECT_EQ(stored.context.kind, "per");
    EXPECT_EQ(stored.context.operatorName, "ann");
    EXPECT_EQ(stored.context.adapter, "simulated bench with faults: loss=0.5");
    EXPECT_EQ(stored.context.profile, "kr2401.ini");
    // A SHA-256 is 32 bytes, written as 64 hexadecimal digits.
    EXPECT_EQ(stored.context.profileSha256->size(), 64u);
    EXPECT_EQ(stored.context.boards, "tx,rx");
    EXPECT_EQ(stored.context.cyclesPerPoint, 3u);
    ASSERT_TRUE(stored.ending);
    EXPECT_EQ(stored.ending->outcome, results::RunOutcome::Failed);
    EXPECT_EQ(stored.ending->why, "PER above 0.05");
    EXPECT_EQ(stored.ending->exitStatus, 1);
    EXPECT_EQ(stored.ending->verdict, campaign::Verdict::Fail);
    // One channel makes one point, and the point keeps its three cycles apart instead of only
    // their total.
    ASSERT_EQ(stored.perPoints.size(), 1u);
    EXPECT_EQ(stored.perPoints.front().setting.channelMhz, 2440);
    EXPECT_EQ(stored.perPoints.front().cycles.size(), 3u);
    EXPECT_EQ(stored.log, run.out); // every line the page showed
}

TEST_F(CliRecord, EachScriptLineIsARunOfItsOwn) {
    const auto script = folder_.path() / "s.kcli";
    // The stream is a temporary, closed at the end of the statement, so the whole script is on
    // disk before the command line reads it.
    std::ofstream(script) << "swb-sp\nburn-id rx\nrx-sweep --channels 2402,2480 --listen-ms 50\n"
                             "set-channel abc\n";
    const CliRun run = Run({"--script", script.string()});
    // The status comes from the last line, whose channel is no number. The three lines before it
    // are recorded all the same.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(Stored(1).linkCheck, "VK58 EVK: Swire OK");
    const results::StoredRun burn = Stored(2);
    ASSERT_TRUE(burn.idBurn);
    EXPECT_EQ(burn.idBurn->board, "rx");
    EXPECT_EQ(burn.idBurn->written, "01 00");
    EXPECT_EQ(burn.idBurn->readBack, "01 00");
    EXPECT_EQ(burn.context.boards, "rx");
    const results::StoredRun sweep = Stored(3);
    // One point for each of the two channels listened on.
    EXPECT_EQ(sweep.rxPoints.size(), 2u);
    EXPECT_EQ(sweep.context.listenMs, 50u);
    const results::StoredRun typo = Stored(4);
    // A line refused for its arguments still gets a record, and the message about the argument
    // becomes its reason.
    EXPECT_EQ(typo.ending->outcome, results::RunOutcome::Failed);
    EXPECT_EQ(typo.ending->exitStatus, 2);
    EXPECT_EQ(typo.ending->why, "'abc' is not a valid integer value");
}

// Run 1 sweeps channels 2402 and 2480 and run 2 measures 2402 alone. The line counts and the
// comparison further down rest on that difference.
TEST_F(CliRecord, ResultsCommandsReadTheRecordsBack) {
    ASSERT_EQ(Run({"per-sweep", "--channels", "2402,2480", "--cycles", "2"}).status, 0);
    ASSERT_EQ(Run({"per", "--channel", "2402", "--cycles", "2"}).status, 0);
    const CliRun list = Run({"results", "list"});
    ASSERT_EQ(list.status, 0);
    // A header and one line for each of the two runs.
    ASSERT_EQ(list.out.size(), 3u);
    // rfind with position 0 can match nowhere but at the start, so a result of 0 means that the
    // line begins with the text.
    EXPECT_EQ(list.out[0].rfind("run  started (UTC)", 0), 0u);
    EXPECT_EQ(list.out[1].rfind("2    ", 0), 0u); // newest first
    EXPECT_NE(list.out[1].find("simulated bench"), std::string::npos);
    // The header and the sweep; the plain PER run is of another kind.
    EXPECT_EQ(Run({"results", "list", "--kind", "per-sweep"}).out.size(), 2u);

    const CliRun show = Run({"results", "show", "1"});
    EXPECT_NE(std::find(show.out.begin(), show.out.end(), "result:            passed"),
              show.out.end());

    const CliRun csv = Run({"results", "export", "1", "--format", "csv"});
    // The header, then a row for each of the sweep's two channels.
    ASSERT_EQ(csv.out.size(), 3u);
    EXPECT_EQ(csv.out[0], campaign::kPerPointHeader);
    EXPECT_TRUE(csv.out[1].ends_with(",simulated bench," + std::string(platform::Version())));

    const CliRun json = Run({"results", "export", "2", "--format", "json"});
    // The lines are checked by position, so moving a field in the JSON text breaks this test even
    // when the values stay the same.
    EXPECT_EQ(json.out[1], "  \"kind\": \"per-run\",");
    EXPECT_EQ(json.out[3], "  \"adapter\": \"simulated bench\",");

    const CliRun junit = Run({"results", "export", "1", "--format", "junit"});
    // Each of the sweep's two points is a test case. The count is of lines, so it relies on each
    // opening tag standing on a line of its own.
    EXPECT_EQ(std::count_if(junit.out.begin(), junit.out.end(),
                            [](const std::string &line) {
                                return line.find("<testcase ") != std::string::npos;
                            }),
              2);

    const CliRun compare = Run({"results", "compare", "1", "2"});
    ASSERT_EQ(compare.out.size(), 3u);
    EXPECT_EQ(compare.out[0].rfind("MHz   power  mode  PER run 1", 0), 0u);
    // The comparison covers the channels of both runs. Run 2 did not measure 2480, so that row
    // ends with a dash in its column.
    EXPECT_EQ(compare.out[2].rfind("2480", 0), 0u);
    EXPECT_TRUE(compare.out[2].ends_with("-"));
}

// A stored field shows on its own line, printable: its line break cannot forge a line, its
// escape sequences cannot retitle or clear the terminal.
TEST_F(CliRecord, StoredTextsAreShownPrintableEachOnItsLine) {
    // The operator's name holds a line break followed by what looks like a passed result, while
    // the run itself fails its limit.
    ASSERT_EQ(Run({"--sim", "loss=0.5", "--operator", "ann\nresult:           passed", "per",
                   "--cycles", "1", "--max-per", "0.05"})
                  .status,
              1);
    // The first sequence would set a terminal's title and the second would clear its screen, if
    // they were printed as they are.
    ASSERT_EQ(Run({"--operator", "\x1B]0;owned\x07\x1B[2J", "swb-sp"}).status, 0);
    // Refused as a channel, yet recorded as run 3 with the line break still in its command.
    ASSERT_EQ(Run({"set-channel", "1\n2"}).status, 2);
    struct Case {
        std::vector<std::string> args;
        std::string text; // what one of its lines holds
        int resultLines;  // of those that begin with "result:"
    };
    // The doubled backslashes stand for one printed backslash: a stored line break must appear as
    // the two characters \n, and the escape byte as the four characters \x1B.
    const Case cases[] = {
        {{"results", "show", "1"}, "operator:          ann\\nresult:           passed", 1},
        {{"results", "show", "1"}, "result:            failed", 1},
        {{"results", "show", "2"}, "operator:          \\x1B]0;owned\\x07\\x1B[2J", 1},
        {{"results", "show", "3"}, "command:           set-channel 1\\n2", 1},
        {{"results", "list"}, "  set-channel 1\\n2", 0},
    };
    for (const Case &c : cases) {
        const CliRun shown = Run(c.args);
        EXPECT_EQ(shown.status, 0);
        EXPECT_TRUE(std::any_of(shown.out.begin(), shown.out.end(), [&](const std::string &line) {
            return line.find(c.text) != std::string::npos;
        })) << c.text;
        // Run 1 must show exactly one result line. Had the operator's line break been printed as
        // it is, the forged line would make it two. The list has no such line, hence 0.
        EXPECT_EQ(
            std::count_if(shown.out.begin(), shown.out.end(),
                          [](const std::string &line) { return line.starts_with("result:"); }),
            c.resultLines);
        for (const std::string &line : shown.out)
            EXPECT_TRUE(std::none_of(line.begin(), line.end(), [](char c) {
                // The cast matters where char is signed: a byte of 0x80 or above, as in UTF-8
                // text, would be negative there and pass for a control character.
                return static_cast<unsigned char>(c) < 0x20;
            })) << testing::PrintToString(line);
    }
}

TEST_F(CliRecord, WhatCannotBeDoneIsSaidWithItsStatus) {
    // The link check becomes run 1, which exists but has neither a table nor a PER point. The
    // export and compare cases need such a run.
    ASSERT_EQ(Run({"swb-sp"}).status, 0);
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    // Status 1 goes with a well-formed request that the records cannot meet, such as a run that
    // does not exist. Status 2 goes with arguments that are refused: a bad number, outcome or
    // command, or a password.
    const Case cases[] = {
        {{"results", "show", "9"}, 1, "kestran-cli: results: no run 9 in '"},
        {{"results", "show", "x"}, 2, "kestran-cli: results show: RUN is a run's number, not 'x'"},
        {{"results", "export", "1", "--format", "csv"},
         1,
         "kestran-cli: results export: run 1 (swb-sp) has no table: export it as json or junit"},
        {{"results", "compare", "1", "1"}, 1, "kestran-cli: results compare: run 1 (swb-sp)"},
        {{"results", "list", "--outcome", "great"}, 2, "kestran-cli: results list: --outcome"},
        {{"results", "purge"}, 2, "kestran-cli: results: no command 'purge'"},
        {{"--results-server", "host=lab password=x", "swb-sp"},
         2,
         "kestran-cli: --results-server: a password is never given there"},
    };
    for (const Case &c : cases) {
        const CliRun run = Run(c.args);
        EXPECT_EQ(run.status, c.status) << c.args.front();
        // Stops here on an empty list, since front() on an empty vector is undefined.
        ASSERT_FALSE(run.err.empty()) << c.args.front();
        // Compared as a prefix, because some messages go on with text that varies, such as the
        // path of the database.
        EXPECT_EQ(run.err.front().rfind(c.message, 0), 0u) << run.err.front();
    }
}

TEST_F(CliRecord, ADatabaseThatCannotTakeTheRecordFailsTheStatusNotTheMeasurement) {
    // The file exists but has no SQLite header, so SQLite reports that it is not a database.
    std::ofstream(database_) << std::string(4096, 'x'); // damaged
    const CliRun run = Run({"swb-sp"});
    // A status apart from those of a failed limit and of refused arguments tells a caller that the
    // record is missing while the measurement was made.
    EXPECT_EQ(run.status, 4);
    EXPECT_TRUE(run.Says("VK58 EVK: Swire OK"));
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.front(), "kestran-cli: cannot record in '" + database_.string() +
                                   "': file is not a database; the commands run unrecorded");
}

// Every attempt of a plan's steps is a run with the board's serial, the step, the attempt, the
// limits it was judged by and its verdict; the plan's own run closes them with the overall one.
TEST_F(CliRecord, APlansAttemptsAndItsVerdictAreRecordedWithTheSerial) {
    // A PER above 0.1 fails and one above 0.05 up to 0.1 is marginal. The plan names this file
    // without a folder, and both files are written to the same one.
    folder_.Write("limits.ini", "[per]\nmax = 0.1\nmarginal = 0.05\n");
    const std::string plan =
        folder_
            .Write("board.plan", "[plan]\nname = board check\nlimits = limits.ini\n"
                                 "[step link]\nrun = swb-sp\n"
                                 "[step edge]\nrun = per --channel 2402 --power -18dbm --cycles 2\n"
                                 "attempts = 2\n")
            .string();
    // The link step takes one attempt and the edge step fails both of its two, so four runs are
    // written: 1 for the plan, 2 for link, 3 and 4 for edge.
    const CliRun run = Run({"--operator", "ann", "plan", plan, "--serial", "SN-0042"});
    ASSERT_EQ(run.status, 1);
    // The plan's own run first, written as it begins; then each attempt.
    const results::StoredRun link = Stored(2);
    ASSERT_TRUE(link.context.plan);
    // A reference into link, which lives to the end of the test, so it stays valid while the later
    // runs are compared with it.
    const results::PlanTrace &trace = *link.context.plan;
    EXPECT_EQ(trace.serial, "SN-0042");
    EXPECT_EQ(trace.plan, "board check");
    EXPECT_EQ(trace.planFile, "board.plan");
    EXPECT_EQ(trace.planSha256.size(), 64u);
    // The limits' hash is optional. When absent it becomes an empty text, and the check fails on
    // its length instead of reading an empty optional.
    EXPECT_EQ(trace.limitsSha256.value_or("").size(), 64u);
    EXPECT_EQ(trace.step, "link");
    EXPECT_EQ(trace.attempt, 1u);
    EXPECT_EQ(link.ending->stepVerdict, plan::StepVerdict::Pass);
    EXPECT_EQ(link.context.operatorName, "ann");
    for (const int64_t id : {3, 4}) {
        const results::StoredRun edge = Stored(id);
        SCOPED_TRACE(id);
        ASSERT_TRUE(edge.context.plan && edge.ending);
        EXPECT_EQ(edge.context.plan->step, "edge");
        // Runs 3 and 4 are attempts 1 and 2.
        EXPECT_EQ(edge.context.plan->attempt, static_cast<uint32_t>(id - 2));
        EXPECT_EQ(edge.context.plan->limits, "PER at most 0.1, marginal above 0.05");
        // Every attempt carries the same plan run, which further down proves to be the uuid of run
        // 1. That link is what ties the steps to their plan.
        EXPECT_EQ(edge.context.plan->planRun, trace.planRun);
        EXPECT_EQ(edge.ending->stepVerdict, plan::StepVerdict::Fail);
        EXPECT_EQ(edge.ending->outcome, results::RunOutcome::Failed);
        EXPECT_EQ(edge.ending->exitStatus, 1); // the command ran; the board failed its limit
        // Only the start is fixed, since the figure after it is what the simulated run measured.
        EXPECT_TRUE(edge.ending->why.starts_with("PER 0.")) << edge.ending->why;
        EXPECT_EQ(edge.perPoints.size(), 1u);
    }
    const results::StoredRun own = Stored(1);
    ASSERT_TRUE(own.context.plan && own.ending);
    EXPECT_EQ(own.context.uuid, trace.planRun);
    EXPECT_EQ(own.context.kind, "plan");
    // An empty step name marks the plan's own run among the runs that carry the same serial.
    EXPECT_EQ(own.context.plan->step, "");
    EXPECT_EQ(own.ending->stepVerdict, plan::StepVerdict::Fail);
    EXPECT_EQ(own.ending->why, "plan verdict: FAIL");
    EXPECT_LE(own.context.started, Stored(2).context.started); // it spans its steps
    // Steps are counted, not attempts: the two failed attempts of edge make one fail.
    EXPECT_EQ(own.log.back(), "@ plan steps: 1 pass, 0 marginal, 1 fail, 0 error, 0 not run");

    const CliRun listed = Run({"results", "list", "--serial", "SN-0042"});
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.out.size(), 5u) << testing::PrintToString(listed.out); // a header, 4 runs
    // A serial that matches nothing still gives the header line.
    EXPECT_EQ(Run({"results", "list", "--serial", "SN-0043"}).out.size(), 1u);
}

// A board whose worst step is marginal: the step passed at the edge of its limit; the plan's
// own run passed only where the plan lets a marginal board pass, and the list says both the
// outcome and the verdict.
TEST_F(CliRecord, AMarginalBoardIsRecordedAsThePlanJudgesIt) {
    // The simulated loss of 0.075 used below falls between these two figures, which makes the step
    // marginal.
    folder_.Write("limits.ini", "[per]\nmax = 0.1\nmarginal = 0.05\n");
    struct Case {
        std::string marginal;
        int status;
        results::RunOutcome board;
        std::string listed; // the plan's own run's outcome and verdict in the list
    };
    // Both rounds measure alike; only the plan's marginal setting differs, so it alone decides the
    // status and the outcome of the plan's own run.
    for (const Case &c : {Case{"fail", 1, results::RunOutcome::Failed, "failed   marginal"},
                          Case{"pass", 0, results::RunOutcome::Passed, "passed   marginal"}}) {
        SCOPED_TRACE(c.marginal);
        // A new database starts again at run 1, which the numbers below and the count of listed
        // lines depend on.
        std::filesystem::remove(database_);
        const std::string plan =
            folder_
                .Write("board.plan", "[plan]\nlimits = limits.ini\nmarginal = " + c.marginal +
                                         "\n[step edge]\nrun = per --cycles 2\n")
                .string();
        const CliRun run =
            Run({"--sim", "loss=0.075", "--sim", "shape=off", "plan", plan, "--serial", "SN-7"});
        EXPECT_EQ(run.status, c.status);
        // The plan's own run is written as the plan begins, its step's after it.
        const results::StoredRun step = Stored(2);
        ASSERT_TRUE(step.ending);
        EXPECT_EQ(step.ending->stepVerdict, plan::StepVerdict::Marginal);
        EXPECT_EQ(step.ending->outcome, results::RunOutcome::Passed);
        const results::StoredRun own = Stored(1);
        ASSERT_TRUE(own.ending);
        EXPECT_EQ(own.ending->stepVerdict, plan::StepVerdict::Marginal);
        EXPECT_EQ(own.ending->outcome, c.board);
        EXPECT_EQ(own.ending->exitStatus, c.status);
        const CliRun listed = Run({"results", "list"});
        // The header, the step (run 2), then the plan's own run (run 1), newest first. The plan's
        // line is therefore at index 2.
        ASSERT_EQ(listed.out.size(), 3u);
        EXPECT_NE(listed.out[2].find(c.listed), std::string::npos) << listed.out[2];
        const CliRun shown = Run({"results", "show", "1"});
        EXPECT_NE(std::find(shown.out.begin(), shown.out.end(),
                            "result:            " + std::string(results::OutcomeName(c.board))),
                  shown.out.end())
            << testing::PrintToString(shown.out);
    }
}

// Boards unplugged in the middle of a plan: the step is a bench error, the plan stops or goes
// on as written, and the records say so.
TEST_F(CliRecord, BoardsUnpluggedMidPlanAreABenchErrorInTheRecords) {
    // The link check's calls, one a line on standard error, then a few of the PER run's.
    const size_t linkCalls = RunCliLines({"--results", "none", "--trace", "swb-sp"}).err.size();
    // Five calls more than the link check makes let that step finish and drop the boards early in
    // the PER run. If the check made 12 calls, the option would be unplug-after=17. Counting them
    // first keeps the test valid when the link check changes.
    const std::string unplug = "unplug-after=" + std::to_string(linkCalls + 5);
    for (const std::string onFail : {"continue", "stop"}) {
        SCOPED_TRACE(onFail);
        // The numbers start at 1 again for each round.
        std::filesystem::remove(database_);
        const std::string plan =
            folder_
                .Write("unplug.plan", "[step link]\nrun = swb-sp\n[step soak]\nrun = per "
                                      "--cycles 5\non-fail = " +
                                          onFail + "\n[step carrier]\nrun = carrier\n")
                .string();
        const CliRun run = Run({"--sim", unplug, "plan", plan, "--serial", "SN-9"});
        // The status is 5 in both rounds: going on after the error does not hide it.
        EXPECT_EQ(run.status, 5);
        EXPECT_EQ(Stored(2).ending->stepVerdict, plan::StepVerdict::Pass);
        const results::StoredRun soak = Stored(3);
        EXPECT_EQ(soak.ending->stepVerdict, plan::StepVerdict::Error);
        EXPECT_EQ(soak.ending->outcome, results::RunOutcome::Failed);
        EXPECT_EQ(soak.ending->exitStatus, 5);
        EXPECT_FALSE(soak.ending->why.empty());   // which board it missed first
        const results::StoredRun own = Stored(1); // the plan's, written as it began
        // With continue, the carrier step is still tried and gets run 4, which fails for want of
        // an adapter. With stop, it gets no record at all.
        if (onFail == "continue") {
            const results::StoredRun next = Stored(4);
            EXPECT_EQ(next.context.plan->step, "carrier");
            EXPECT_EQ(next.ending->why, "no adapter");
            EXPECT_EQ(own.ending->stepVerdict, plan::StepVerdict::Error);
        } else {
            EXPECT_EQ(own.context.plan->step, ""); // the plan's own run: the carrier never ran
            // LoadRun is called directly because Stored would report the absent run as a failure.
            results::RunStore store(database_);
            EXPECT_FALSE(results::LoadRun(store.Database(), 4));
            EXPECT_EQ(own.ending->stepVerdict, plan::StepVerdict::Error);
            EXPECT_EQ(own.log.back(),
                      "@ plan steps: 1 pass, 0 marginal, 0 fail, 1 error, 1 not run");
        }
    }
}

// Ctrl-C mid-plan: the attempt under way and the plan are recorded interrupted.
TEST_F(CliRecord, AnInterruptedPlanIsRecordedSo) {
    // A thousand cycles leave the first step long enough for the interrupt to fall within it.
    const std::string plan =
        folder_
            .Write("soak.plan", "[step soak]\nrun = per --cycles 1000\n[step carrier]\n"
                                "run = carrier\n")
            .string();
    CliEnvironment environment;
    environment.interrupts = InterruptAfter(SIGINT, 40);
    // Calls RunCliLines itself, since Run has no way to pass an environment.
    const CliRun run = RunCliLines(
        {"--results", database_.string(), "plan", plan, "--serial", "SN-7"}, environment);
    // 128 plus the number of SIGINT, 2, as shells report it.
    EXPECT_EQ(run.status, 130);
    const results::StoredRun soak = Stored(2);
    ASSERT_TRUE(soak.ending);
    EXPECT_EQ(soak.ending->outcome, results::RunOutcome::Interrupted);
    // An attempt cut short is not judged, so it has no verdict, which is different from a verdict
    // of error.
    EXPECT_FALSE(soak.ending->stepVerdict);
    const results::StoredRun own = Stored(1); // written as the plan began
    ASSERT_TRUE(own.ending && own.context.plan);
    EXPECT_EQ(own.ending->outcome, results::RunOutcome::Interrupted);
    EXPECT_EQ(own.context.plan->serial, "SN-7");
    results::RunStore store(database_);
    EXPECT_FALSE(results::LoadRun(store.Database(), 3)); // the carrier never ran
}

// Run would put the database's path in front, so the command line is called directly.
TEST_F(CliRecord, NoneRecordsNothing) {
    const CliRun run = RunCliLines({"--results", "none", "swb-sp"});
    EXPECT_EQ(run.status, 0);
    EXPECT_FALSE(std::filesystem::exists(database_));
}

} // namespace
} // namespace kestran::cli
