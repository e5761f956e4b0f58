// Inputs a careless or hostile caller gives kestran-cli: scripts that are folders, devices
// or far too long, NUL bytes in words, a CSV over the log, words that look like options.
// Each is refused with a message that shows it in full, or taken as the caller meant.

#include "CliRun.h"

#include "cli/io/ScriptReader.h"
#include "profiles/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace kestran::cli {
namespace {

using profiles::TempFolder;

// Every line on standard error is a message of the runner's own.
void ExpectOwnMessages(const CliRun &run) {
    // A line passes in one of two forms: with the program's prefix, or as the exact help hint,
    // which has no prefix.
    for (const std::string &line : run.err)
        EXPECT_TRUE(line.starts_with("kestran-cli: ") || line == "Try 'kestran-cli --help'.")
            << line;
}

// GoogleTest builds a new fixture for each test, so each starts with its own folder and with count
// at 0.
class HostileInputTest : public ::testing::Test {
protected:
    // Writes text to a new numbered file and returns its path. The counter keeps the scripts of
    // one test apart: the first is run1.kcli, the next run2.kcli. Without it a later script would
    // replace an earlier one before the loop over the cases reads either.
    std::string Script(const std::string &text) {
        return folder.Write("run" + std::to_string(++count) + ".kcli", text).string();
    }
    // Only joins the names and creates nothing, so a path from here need not exist.
    std::string Path(const std::string &name) const { return (folder.path() / name).string(); }

    TempFolder folder;
    int count = 0;
};

TEST_F(HostileInputTest, RefusedBeforeAnyCommandRuns) {
    const std::string log = Path("bench.log");
    // The link is made before its target exists. The case that uses it expects the log to be
    // recognised under its second name.
    std::filesystem::create_symlink(log, Path("alias.log"));
    // The explicit length is needed: built from the literal alone, the string would end at the NUL
    // and be empty.
    const std::string nul("\0", 1);
    const std::string longLine =
        Script("swb-sp\n#" + std::string(4095, 'x') + "\ncarrier " + std::string(4096, 'y') + "\n");
    // One byte over the limit. Newlines alone keep every line empty, so the size of the script is
    // what gets refused and not the length of a line.
    const std::string huge = Script(std::string(kMaxScriptBytes + 1, '\n'));
    const std::string nulInValue = Script("swb-sp\nset-power 5d" + nul + "bm\n");
    const std::string nulInName = Script("carr" + nul + "ier\n");
    const std::string escape = Script("carrier --tx\x1b[2J\n");
    // The clash here is between a script line and the command line: --csv names the file that
    // --log names outside the script.
    const std::string csvOverLog = Script("swb-sp\nper --cycles 1 --csv=" + log + "\n");
    struct Case {
        std::vector<std::string> args;
        std::string message; // the first line on standard error
    } cases[] = {
        {{"--script", folder.path().string()},
         "kestran-cli: cannot read script " + QuotedPath(folder.path().string()) +
             ": Is a directory"},
        {{"--script", "/dev/zero"},
         "kestran-cli: script '/dev/zero': line 1 is longer than 4096 bytes"},
        {{"--script", longLine},
         "kestran-cli: script " + QuotedPath(longLine) + ": line 3 is longer than 4096 bytes"},
        {{"--script", huge},
         "kestran-cli: script " + QuotedPath(huge) + " is larger than 16777216 bytes"},
        {{"--script", nulInValue},
         "kestran-cli: " + nulInValue +
             ":2: set-power: '5d\\x00bm' is not in the power list (7dbm, 5dbm, 3dbm, 1dbm, 0dbm, "
             "-4.3dbm, "
             "-9.5dbm, -18dbm)"},
        {{"--script", nulInName},
         "kestran-cli: " + nulInName + ":1: unknown command 'carr\\x00ier'"},
        {{"--script", escape},
         "kestran-cli: " + escape + ":1: carrier: unknown option '--tx\\x1B[2J'"},
        {{"--log", log, "per", "--cycles", "1", "--csv", log},
         "kestran-cli: per: --csv " + QuotedPath(log) + " is the --log file"},
        {{"--log", log, "per", "--cycles", "1", "--csv", Path("alias.log")},
         "kestran-cli: per: --csv " + QuotedPath(Path("alias.log")) + " is the --log file"},
        {{"--log", log, "--script", csvOverLog},
         "kestran-cli: " + csvOverLog + ":2: per: --csv " + QuotedPath(log) + " is the --log file"},
        {{"--sim", "busy-ms=-0x1", "swb-sp"},
         "kestran-cli: --sim busy-ms: -0x1 is out of range 0..4294967295"},
        {{"set-power", "--5dbm"}, "kestran-cli: set-power: NAME is missing"},
        {{"--", "--help"}, "kestran-cli: unknown command '--help'"},
        {{"frobnicate"}, "kestran-cli: unknown command 'frobnicate'"},
    };
    for (const Case &c : cases) {
        // The trace is cut to 200 characters to keep a failure readable.
        SCOPED_TRACE(testing::PrintToString(c.args).substr(0, 200));
        const CliRun run = RunCliLines(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.empty());
        // front() below needs at least one line, so an empty list ends the test here.
        ASSERT_FALSE(run.err.empty());
        EXPECT_EQ(run.err.front(), c.message);
        // Nothing ran, so nothing was simulated.
        EXPECT_FALSE(run.announced);
        // Only the first line was compared with the case; this covers those after it, such as the
        // help hint.
        ExpectOwnMessages(run);
    }
    // peek() gives eof for an empty file and for one that did not open, so this holds whether or
    // not a refused run created the log.
    std::ifstream logFile(log);
    EXPECT_EQ(logFile.peek(), std::ifstream::traits_type::eof()) << "the log must stay empty";
}

// "--" ends the options, on the command line and on a script line.
TEST_F(HostileInputTest, WordsAfterTheEndOfOptionsAreTakenAsWritten) {
    TempFolder config;
    // A power list whose first name starts with two dashes, so that the name can be mistaken for
    // an option.
    config.Write("odd.ini", "[power_lever]\ncnt=2\nname0=--5dbm\nname1=-1dbm\n");
    const std::string folderArg = config.path().string();
    // The marker works on either side of the command name, and inside a script line. "-1dbm"
    // starts with a single dash and is taken as a name without any marker.
    struct Case {
        std::vector<std::string> args;
        std::string line;
    } cases[] = {
        {{"--config", folderArg, "set-power", "--", "--5dbm"}, "@ Set Tx Power:--5dbm"},
        {{"--config", folderArg, "--", "set-power", "--5dbm"}, "@ Set Tx Power:--5dbm"},
        {{"--config", folderArg, "set-power", "-1dbm"}, "@ Set Tx Power:-1dbm"},
        {{"--config", folderArg, "--script", Script("set-power -- --5dbm\n")},
         "@ Set Tx Power:--5dbm"},
        {{"--", "swb-sp"}, "VK58 EVK: Swire OK"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const CliRun run = RunCliLines(c.args);
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(run.Says(c.line));
        EXPECT_TRUE(run.err.empty());
    }
}

// With the CSV on standard output, the log lines go to standard error for the whole run.
TEST_F(HostileInputTest, CsvOnStandardOutputLeavesItToTheRows) {
    // With loss=0 and shape=off no packet is lost, so each row must end in 1000 received and a PER
    // of 0.
    const CliRun run = RunCliLines({"--sim", "loss=0", "--sim", "shape=off", "--script",
                                    Script("swb-sp\nper --cycles 3 --csv -\n")});
    EXPECT_EQ(run.status, 0);
    // The header and three cycles. The line of swb-sp is not among them although that command ran
    // before per: the choice of stream holds from the start of the run.
    ASSERT_EQ(run.out.size(), 4u);
    EXPECT_EQ(run.out[0],
              "time,elapsed_s,profile,channel_mhz,power,mode,cycle,received,per,outcome,adapter,"
              "version");
    // Row 0 is the header, so cycle n is row n and one string serves as both the expected text and
    // the index.
    for (const std::string cycle : {"1", "2", "3"})
        EXPECT_TRUE(WithoutSource(run.out[std::stoul(cycle)])
                        .ends_with(",kr2401.ini,,,," + cycle + ",1000,0,ok"))
            << run.out[std::stoul(cycle)];
    EXPECT_NE(std::find(run.err.begin(), run.err.end(), "VK58 EVK: Swire OK"), run.err.end());
    EXPECT_NE(std::find(run.err.begin(), run.err.end(), "@ Start PER Test "), run.err.end());
}

TEST_F(HostileInputTest, AFailedWriteToTheLogEndsTheRunWithStatusFour) {
    // /dev/full can be opened, but a write to it fails with ENOSPC, so the failure comes during
    // the run and not at its start.
    const CliRun run = RunCliLines({"--log", "/dev/full", "swb-sp"});
    EXPECT_EQ(run.status, 4);
    // The line still reaches standard output; only the log file has lost it.
    EXPECT_TRUE(run.Says("VK58 EVK: Swire OK"));
    EXPECT_EQ(run.err, (Lines{"kestran-cli: cannot write '/dev/full': " +
                              std::string(std::strerror(ENOSPC))}));
}

} // namespace
} // namespace kestran::cli
