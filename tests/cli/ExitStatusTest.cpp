// Exit statuses: 0 for a clean log, 1 for a failure line, 2 for usage and conversion
// errors, 3 for a profile folder that is missing or cannot be read, 4 for a failed write,
// 128 + the signal for an interrupt that left work undone.

#include "CliRun.h"

#include "commandline/ExitStatus.h"
#include "log/LogBlocks.h"
#include "profiles/TempFolder.h"
#include "support/ExpectViolations.h"

#include <gtest/gtest.h>

#include <csignal>

namespace kestran::cli {
namespace {

using profiles::TempFolder;

// One pin whose registers are given as `gpio`, `oen`, `ie`, `output` texts.
std::string OnePinProfile(const std::string &gpioRegister) {
    // The register text goes in unchecked, so a test can pass one that does not read as
    // address[bit]. The other three registers are well formed, which leaves gpio as the only entry
    // a failure can be about. GPIO_CNT=1 matches the single ITEM0 section.
    return "[common]\nGPIO_CNT=1\n[PA]\nEnable=0\n[ITEM0]\nname=PA0\ngpio=" + gpioRegister +
           "\noen=800582[0]\nie=800581[0]\noutput=800583[0]\n";
}

// One command line with its expected end. An empty line means that only the status is checked and,
// for status 2, that something was said on standard error.
struct StatusCase {
    std::vector<std::string> args;
    int status;
    std::string line; // on standard output, or (status 2) on standard error; may be empty
};

// Each row is a run of its own through RunCliLines, which puts the sample profile folder in front
// of the arguments. The --sim switches come before the command they act on. Expected lines are
// compared whole, trailing blanks included, so "@ Erase Error " without its last blank would not
// match.
TEST(ExitStatusTest, SampleProfilesTable) {
    // A fresh board reads erased whether the erase works or not; a second burn shows it.
    TempFolder folder;
    const std::string burnTwice = folder.Write("burn.kcli", "burn-id tx\nburn-id rx\n").string();
    const std::vector<StatusCase> cases = {
        {{"swb-sp"}, 0, "VK58 EVK: Swire OK"},
        {{"carrier"}, 0, "@ Send Start Carrier Command"},
        {{"sleep", "retention", "--io", "PD7"}, 0, "@ Set Wake Up Io:03"},
        {{"burn-id", "rx"}, 0, "@ Burning RX ID OK "},
        {{"--sim", "loss=0", "--sim", "shape=off", "per", "--cycles", "2"}, 0, "@ PER:0"},
        {{"per-set-channel", "2480"}, 1, "@ No Tx USB Device  "},
        {{"--sim", "no-adapter", "carrier"}, 1, "VK58 EVK: Not Found"},
        {{"--sim", "dut-silent", "swb-sp"}, 1, "VK58 EVK: No Swire Slave Device"},
        {{"--sim", "busy-stuck", "carrier"}, 1, "Timeout"},
        {{"--sim", "erase-fail", "--script", burnTwice}, 1, "@ Erase Error "},
        {{"--sim", "flash-byte-fail=1", "burn-id", "rx"}, 1, "@ Burning RX ID ERROR "},
        {{"--sim", "no-usb=0xFFFF", "burn-id", "tx"}, 1, "@ No USB Device "},
        {{"--sim", "no-usb=0", "per", "--cycles", "1"}, 1, "@ No Tx USB Device  "},
        {{"--sim", "no-usb=1", "per", "--cycles", "1"}, 1, "@ No Rx USB Device  "},
        {{"--sim", "silent-reads", "per", "--cycles", "1"},
         1,
         "@ Please check the connect between EVK and DUT (TX)"},
        // What the profile hides from the window, the runner refuses unless forced.
        {{"--chip", "kr3001.ini", "sleep", "suspend"},
         2,
         "kestran-cli: sleep: kr3001.ini hides it from the window ([pm] button1_enable is off); "
         "--force runs it anyway"},
        {{"--chip", "kr2402_pa.ini", "sleep", "deep"},
         2,
         "kestran-cli: sleep: kr2402_pa.ini hides it from the window ([pm] page_enable is off); "
         "--force runs it anyway"},
        {{"--chip", "kr2501.ini", "per", "--cycles", "1"},
         2,
         "kestran-cli: per: kr2501.ini hides it from the window ([per] per_enable is off); "
         "--force runs it anyway"},
        {{"--chip", "kr2501.ini", "burn-id", "tx"}, 2, ""},
        {{"--force", "--chip", "kr3001.ini", "sleep", "suspend"}, 0, "@ Send suspend Command "},
        {{"--force", "--chip", "kr2501.ini", "burn-id", "tx"}, 0, "@ Burning TX ID OK "},
        {{"frobnicate"}, 2, "kestran-cli: unknown command 'frobnicate'"},
        {{}, 2, "kestran-cli: no command given"},
        {{"--sim", "warp-drive", "carrier"}, 2, "kestran-cli: unknown --sim fault 'warp-drive'"},
        {{"--sim", "rssi=200", "read-rssi"}, 2, ""},
        {{"--sim", "no-usb=2", "per"}, 2, ""},
        {{"--sim", "loss=1.5", "per"}, 2, ""},
        {{"--chip", "nope.ini", "carrier"}, 2, ""},
        {{"set-power", "99dbm"}, 2, ""},
        {{"carrier", "--bogus"}, 2, "kestran-cli: carrier: unknown option '--bogus'"},
        {{"tx"}, 2, "kestran-cli: tx: the payload is missing"},
        {{"tx", "0x33"}, 2, ""},
        {{"sleep", "deep", "--io", "PA0", "--timer", "3"}, 2, ""},
        {{"set-gpio", "--tx", "PZ9"}, 2, ""},
        {{"--script", "/nonexistent/kestran.kcli"}, 2, ""},
        {{"--script", "x.kcli", "carrier"}, 2, ""},
        {{"per", "--cycles", "-1"}, 2, ""},
        {{"set-channel", "abc"}, 2, "kestran-cli: 'abc' is not a valid integer value"},
        {{"sleep", "deep", "--timer", "3s"}, 2, "kestran-cli: '3s' is not a valid integer value"},
        {{"per-set-channel", "$"}, 2, "kestran-cli: '$' is not a valid integer value"},
    };
    for (const StatusCase &c : cases) {
        const CliRun run = RunCliLines(c.args);
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(run.status, c.status);
        // Usage and conversion errors are reported on standard error, and the message has to be
        // the first line there. For statuses 0 and 1 the expected text is a log line, which may
        // stand anywhere on standard output; a failed command is reported in the log too, not on
        // standard error.
        if (c.status == 2) {
            // Has to be an ASSERT, because front() on an empty vector is undefined.
            ASSERT_FALSE(run.err.empty());
            if (!c.line.empty()) {
                EXPECT_EQ(run.err.front(), c.line);
            }
        } else if (!c.line.empty()) {
            EXPECT_TRUE(run.Says(c.line));
        }
    }
}

// The channel holds the letter o in place of a zero. The adapter check is logged before the text
// is converted, so a run that ends with status 2 can still have printed something. This differs
// from an unknown command or option, which is refused before anything is logged.
TEST(ExitStatusTest, ConversionErrorKeepsTheLinesLoggedBeforeIt) {
    const CliRun run = RunCliLines({"set-channel", "24o2"});
    EXPECT_EQ(run.status, 2);
    // The whole output is compared, so a "Set Channel" line logged ahead of the failed conversion
    // would break this test.
    EXPECT_EQ(run.out, (Lines{std::string(log::kBanner), std::string(log::kParameterTitle),
                              std::string(log::kBanner), "VK58 EVK: Swire OK"}));
    EXPECT_EQ(run.err, (Lines{"kestran-cli: '24o2' is not a valid integer value"}));
}

// The command names no chip, yet one bad profile beside a good one is enough to end the run with
// status 3.
TEST(ExitStatusTest, UnreadableProfileIsStatusThreeWithItsText) {
    TempFolder folder;
    folder.Write("good.ini", OnePinProfile("800586[0]"));
    folder.Write("odd.ini", OnePinProfile("Default"));
    const CliRun run = RunCliLines({"--config", folder.path().string(), "swb-sp"});
    EXPECT_EQ(run.status, 3);
    // The profiles are read before the command starts, so not even the banner is printed.
    EXPECT_TRUE(run.out.empty());
    ASSERT_EQ(run.err.size(), 1u);
    // Only the start is compared: file, section, key and the offending text. That is what a user
    // needs to find the entry; the wording after it is free to change.
    EXPECT_TRUE(run.err.front().starts_with("kestran-cli: odd.ini [ITEM0] gpio: \"Default\""))
        << run.err[0];
}

// Both folders load without complaint, and the failure comes only when set-gpio needs the pin.
// "zz[1]" has the outer form of a register, so it gets past the loading that "Default" does not,
// and ends as status 1 with a log line instead of status 3.
TEST(ExitStatusTest, PinFailuresOfTheRfPageAreStatusOne) {
    TempFolder badRegister;
    badRegister.Write("chip.ini", OnePinProfile("zz[1]"));
    TempFolder empty;
    struct Case {
        std::string folder;
        std::string line;
    } cases[] = {{badRegister.path().string(), "@ Bad register address:zz"},
                 {empty.path().string(), "@ No pin selected"}};
    for (const Case &c : cases) {
        const CliRun run = RunCliLines({"--config", c.folder, "set-gpio"});
        EXPECT_EQ(run.status, 1) << c.line;
        EXPECT_TRUE(run.Says(c.line)) << c.line;
    }
}

// An empty folder gives the all-zero profile, whose captions are empty.
TEST(ExitStatusTest, EmptyFolderRunsOnTheAllZeroProfile) {
    // The folder exists and merely holds no profiles, which is why this is not the status 3 of a
    // missing folder.
    TempFolder empty;
    EXPECT_EQ(RunCliLines({"--config", empty.path().string(), "sleep", "deep"}).err.front(),
              "kestran-cli: sleep: the empty profile folder hides it from the window ([pm] "
              "page_enable is off); --force runs it anyway");
    // Boards of the empty folder's all-zero chip have no wake-up pin to take.
    const testsupport::ExpectViolations noPin(sim::ViolationKind::ValueOutOfRange);
    // The expectation above is set up before this run and stays in scope through it, since the run
    // is what causes the violation. --force gets past the refusal checked first.
    const CliRun run = RunCliLines({"--config", empty.path().string(), "--force", "sleep", "deep"});
    EXPECT_EQ(run.status, 0);
    // The two blanks are where the empty caption goes; with a caption the line reads like "@ Send
    // suspend Command ".
    EXPECT_TRUE(run.Says("@ Send  Command "));
    EXPECT_TRUE(run.Says("@ Set Wake Up Io:FFFFFFFF"));
    EXPECT_TRUE(run.err.empty());
}

// The window opens as designed without a folder; automation would pass on the all-zero
// profile, so the runner refuses, naming the folder it looked for.
TEST(ExitStatusTest, MissingFolderIsStatusThreeAndRunsNothing) {
    TempFolder base;
    // This path is only put together, never created.
    const std::string missing = (base.path() / "absent").string();
    // A plain file with the name of a folder: the path exists but is no folder, and must be
    // refused in the same way.
    const std::string file = base.Write("config", "[common]\n").string();
    // Each row has to start with --config and its path, because the expected message is built from
    // args[1]. The rows show that neither --chip, --force nor --script gets round the refusal.
    const std::vector<std::vector<std::string>> cases = {
        {"--config", missing, "swb-sp"},
        {"--config", missing, "--chip", "kr2401.ini", "swb-sp"},
        {"--config", file, "--force", "sleep", "deep"},
        {"--config", missing, "--script", base.Write("run.kcli", "swb-sp\n").string()},
    };
    for (const auto &args : cases) {
        const CliRun run = RunCliLines(args);
        SCOPED_TRACE(testing::PrintToString(args));
        EXPECT_EQ(run.status, 3);
        EXPECT_TRUE(run.out.empty());
        EXPECT_EQ(run.err, (Lines{"kestran-cli: Don't find config folder !Please Check Path! (" +
                                  args[1] + ")"}));
    }
}

TEST(ExitStatusTest, OneDecisionForEveryWayARunEnds) {
    struct Case {
        commandline::RunEnd end;
        int status;
    } cases[] = {
        {{}, 0},
        {{.commandFailed = true}, 1},
        {{.usageError = true}, 2},
        {{.writeFailed = true}, 4},
        {{.interruptSignal = SIGINT}, 130},
        {{.interruptSignal = SIGTERM}, 143},
        {{.commandFailed = true, .interruptSignal = SIGINT}, 1},
        {{.usageError = true, .commandFailed = true}, 2},
        {{.writeFailed = true,
          .usageError = true,
          .commandFailed = true,
          .interruptSignal = SIGINT},
         4},
    };
    for (const Case &c : cases)
        EXPECT_EQ(commandline::ExitStatus(c.end), c.status) << c.status;
}

} // namespace
} // namespace kestran::cli
