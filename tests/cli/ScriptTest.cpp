// --script: one command a line with '#' comments, every line checked before the first runs,
// a stop at the first command that does not exit 0, and the PER run's state carried over.

#include "CliRun.h"

#include "cli/io/ScriptReader.h"
#include "profiles/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

namespace kestran::cli {
namespace {

using profiles::TempFolder;

// Runs whole scripts through RunCliLines and judges each run by its exit status and by the lines
// it leaves on standard output and standard error. The fixture writes a script's text to a file in
// a temporary folder and passes that path as the last option, so a test supplies only the text and
// any options that precede it. The line reader is also tested alone, by calling ReadScript on
// strings. The last test leaves scripts aside and checks the log file that separate runs share.
class ScriptTest : public ::testing::Test {
protected:
    CliRun RunScript(const std::string &text, std::vector<std::string> options = {}) {
        options.insert(options.end(), {"--script", Script(text)});
        return RunCliLines(options);
    }
    std::string Script(const std::string &text) {
        // The counter is raised before use, so a test's first script is run1.kcli and its next
        // run2.kcli; none overwrites another. Messages begin with the path, which is why the tests
        // match them from ".kcli:" onwards.
        return folder.Write("run" + std::to_string(++count) + ".kcli", text).string();
    }

    TempFolder folder;
    int count = 0;
};

TEST(ScriptReader, LinesWordsAndComments) {
    struct Case {
        std::string text;
        std::vector<std::pair<int, std::vector<std::string>>> lines;
    } cases[] = {
        {"", {}},
        {"swb-sp", {{1, {"swb-sp"}}}},
        {"set-power 5dbm\r\n# note\r\n\r\n", {{1, {"set-power", "5dbm"}}}},
        {"\n  tx\tprbs9  --count 1000 # burst\nlast",
         {{2, {"tx", "prbs9", "--count", "1000"}}, {3, {"last"}}}},
        {"carrier#no blank before it\n#\n \v\f\n", {{1, {"carrier"}}}},
        {std::string("a\0b c", 5), {{1, {std::string("a\0b", 3), "c"}}}},
    };
    for (const Case &c : cases) {
        std::vector<std::pair<int, std::vector<std::string>>> read;
        for (const ScriptLine &line : ReadScript(c.text))
            read.emplace_back(line.number, line.words);
        // The text is printed escaped, so a failing case shows its tabs, carriage returns and NUL.
        // The NUL case gives its length, 5, because a plain literal would end at the NUL; the
        // expected words show that a NUL does not split a word.
        EXPECT_EQ(read, c.lines) << testing::PrintToString(c.text);
    }
}

TEST_F(ScriptTest, StopsAtTheFirstFailureAndReturnsItsStatus) {
    const CliRun run = RunScript("# production check\n"
                                 "swb-sp   # link first\n"
                                 "\n"
                                 "burn-id tx\n"
                                 "per --cycles 1\n"
                                 "carrier\n",
                                 {"--sim", "no-usb=1"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.Says("@ Burning TX ID OK "));
    // size() is unsigned, so size() - 2 would wrap round with fewer than two lines; the assertion
    // ends the test first.
    ASSERT_GE(run.out.size(), 2u);
    EXPECT_EQ(run.out[run.out.size() - 2], "@ No Rx USB Device  ");
    EXPECT_FALSE(run.Says("@ Send Carrier Command "));
}

TEST_F(ScriptTest, ConversionErrorStopsItWithStatusTwoAndTheLine) {
    // The second number has the letter o in it. Unlike an unknown command name, a bad number is
    // not found by the check made before the run, so there is already output when the script
    // stops.
    const CliRun run = RunScript("carrier\nset-channel 24o2\ncarrier-data\n");
    EXPECT_EQ(run.status, 2);
    ASSERT_EQ(run.err.size(), 1u);
    EXPECT_TRUE(run.err.front().ends_with(".kcli:2: '24o2' is not a valid integer value"))
        << run.err.front();
    EXPECT_EQ(run.out.back(), "VK58 EVK: Swire OK");
    EXPECT_FALSE(run.Says("@ Send CarrierData Command "));
}

TEST_F(ScriptTest, EveryLineIsCheckedBeforeAnyRuns) {
    const CliRun run = RunScript("carrier\nburn-id tx\ncarier --pa\n");
    EXPECT_EQ(run.status, 2);
    // The first two lines are valid commands, yet they print nothing, since the misspelt third
    // line is found before either starts.
    EXPECT_TRUE(run.out.empty());
    ASSERT_FALSE(run.err.empty());
    EXPECT_TRUE(run.err.front().ends_with(".kcli:3: unknown command 'carier'")) << run.err[0];
}

TEST_F(ScriptTest, PerSettingsReachTheBoardsThePerRunOpened) {
    // The two later commands need the boards that per opened, so this passes only if one PER run
    // lives on from line to line. The trace of bridge calls is read from standard error.
    const CliRun run =
        RunScript("per --cycles 1\nper-set-channel 2480\nper-set-power 5dbm\n", {"--trace"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.Says("@ Set Channel:2480"));
    EXPECT_TRUE(run.Says("@ Set Tx Power:5dbm"));
    // The first two writes differ only in their handle: the channel has to reach both boards. Each
    // text must equal a whole trace line, but the order of the lines is not checked.
    for (const char *write : {"WriteMemory handle=514 addr=0x00008009 len=1 data=50",
                              "WriteMemory handle=515 addr=0x00008009 len=1 data=50",
                              "WriteMemory handle=514 addr=0x00008008 len=1 data=01"})
        EXPECT_NE(std::find(run.err.begin(), run.err.end(), std::string(write)), run.err.end())
            << write;
}

// An endless PER run ends by an interrupt as it ends by "Stop": that alone is success; the
// lines after it are work left undone.
TEST_F(ScriptTest, InterruptEndsAnEndlessPerAndNoLaterLineRuns) {
    struct Case {
        std::string script;
        // 130 is 128 plus 2, the number of SIGINT, as shells report a process ended by that
        // signal.
        int status;
        std::string errEnd; // how the message on standard error ends; empty: no message
    } cases[] = {
        {"per\n", 0, ""},
        {"per\ncarrier\n", 130, ".kcli:2: carrier"},
    };
    for (const Case &c : cases) {
        CliEnvironment environment;
        environment.interrupts = InterruptAfter(SIGINT, 1'000'000);
        const CliRun run = RunCliLines({"--script", Script(c.script)}, environment);
        SCOPED_TRACE(c.script);
        EXPECT_EQ(run.status, c.status);
        // No cycle began: the start's block is followed by the summary's.
        const auto start = std::find(run.out.begin(), run.out.end(), "@ Start PER Test ");
        // If the start line is missing, the distance is 0 and the test ends here, before start + 5
        // could point past the end. Five lines are needed: three for the start's block and two of
        // the summary.
        ASSERT_GE(std::distance(start, run.out.end()), 5);
        EXPECT_EQ(Lines(start + 3, start + 5), (Lines{"@ PER summary", "@ summary cycles:0"}));
        EXPECT_FALSE(run.Says("@ Send Carrier Command "));
        if (c.errEnd.empty()) {
            // The message after << is evaluated only when the expectation fails, so front() is not
            // called on an empty list.
            EXPECT_TRUE(run.err.empty()) << run.err.front();
        } else {
            ASSERT_EQ(run.err.size(), 1u);
            EXPECT_TRUE(
                run.err.front().starts_with("kestran-cli: interrupted by SIGINT; not run: "));
            EXPECT_TRUE(run.err.front().ends_with(c.errEnd)) << run.err.front();
        }
    }
}

TEST_F(ScriptTest, LogFileCollectsTheLinesOfEveryRun) {
    const std::string logPath = (folder.path() / "bench.log").string();
    const CliRun first = RunCliLines({"--log", logPath, "swb-sp"});
    const CliRun second = RunCliLines({"--log", logPath, "--sim", "no-adapter", "carrier"});
    std::ifstream file(logPath);
    Lines logged;
    for (std::string line; std::getline(file, line);)
        logged.push_back(line);
    // Both runs name the same file, so the second must append; if it truncated the file, only its
    // own lines would be left. It also runs without an adapter, which shows that a failing run is
    // logged too.
    Lines expected = first.out;
    expected.insert(expected.end(), second.out.begin(), second.out.end());
    EXPECT_EQ(logged, expected);
    EXPECT_EQ(second.out.back(), "VK58 EVK: Not Found");
}

} // namespace
} // namespace kestran::cli
