// kestran-bridge's command line: what it serves and how, and a usage error for anything it
// cannot take.

#include "bridge/program/BridgeCommandLine.h"
#include "commandline/UsageError.h"

#include <gtest/gtest.h>

namespace kestran::bridge {
namespace {

using Args = std::vector<std::string>;

// Options may stand before or after the library, and a value may be the next argument or follow an
// equals sign, as in '--chip-family 2' and '--chip-family=1'. Each case also pins down what the
// options it leaves out must default to.
TEST(CommandLineTest, ReadsWhatToServe) {
    struct Case {
        Args args;
        bool simulated;
        std::string library;
        int32_t chipFamily;
        // Only how many --sim faults were read; the next test looks at what is in them.
        size_t faults;
        bool clientClock;
        bool trace;
        // Empty unless a drill option is given; otherwise the kind of failure and the count passed
        // with it.
        std::optional<FailureDrill> drill;
    };
    // A count of 0 is accepted, and '$10' is read as hexadecimal, giving 16 rather than 10. The
    // Windows path must come back with its backslashes as given.
    const std::vector<Case> cases = {
        {{"--simulated"}, true, "", 0, 0, false, false, std::nullopt},
        {{"--simulated", "--chip-family", "2", "--sim", "loss=0.1", "--sim=seed=3",
          "--client-clock", "--trace"},
         true,
         "",
         2,
         2,
         true,
         true,
         std::nullopt},
        {{"--chip-family=1", "--simulated", "--abort-after", "5"},
         true,
         "",
         1,
         0,
         false,
         false,
         FailureDrill{DrillKind::Abort, 5}},
        {{"C:\\Bench\\QV_USB2.15.DLL", "--hang-after=0"},
         false,
         "C:\\Bench\\QV_USB2.15.DLL",
         0,
         0,
         false,
         false,
         FailureDrill{DrillKind::Hang, 0}},
        {{"--garble-after", "$10", "/opt/lib.dll"},
         false,
         "/opt/lib.dll",
         0,
         0,
         false,
         false,
         FailureDrill{DrillKind::Garble, 16}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const BridgeCommandLine line = ParseBridgeCommandLine(c.args);
        EXPECT_FALSE(line.help);
        EXPECT_EQ(line.simulated, c.simulated);
        EXPECT_EQ(line.library.string(), c.library);
        EXPECT_EQ(line.chipFamily, c.chipFamily);
        EXPECT_EQ(line.faults.size(), c.faults);
        EXPECT_EQ(line.clientClock, c.clientClock);
        EXPECT_EQ(line.trace, c.trace);
        EXPECT_EQ(line.drill, c.drill);
    }
}

// A repeated --sim adds a fault instead of replacing the last one, and the order given is kept.
// 'rssi=-42' splits into the name rssi and the number -42, sign included.
TEST(CommandLineTest, TheFaultsAreKestranClisOwn) {
    const BridgeCommandLine line =
        ParseBridgeCommandLine({"--simulated", "--sim", "no-adapter", "--sim", "rssi=-42"});
    // Stops the test on a wrong count, since the lines below index both entries.
    ASSERT_EQ(line.faults.size(), 2u);
    EXPECT_EQ(line.faults[0].spec->name, "no-adapter");
    EXPECT_EQ(line.faults[1].spec->name, "rssi");
    EXPECT_EQ(line.faults[1].setting.number, -42);
}

// Help wins over checks that would refuse the same line without it: the first case names nothing
// to serve, and the second carries an unknown option.
TEST(CommandLineTest, HelpNeedsNothingElse) {
    EXPECT_TRUE(ParseBridgeCommandLine({"--help"}).help);
    EXPECT_TRUE(ParseBridgeCommandLine({"-h", "--bogus"}).help);
}

TEST(CommandLineTest, RefusesWhatItCannotTake) {
    // The messages are compared whole, program name and quoted argument included. With --simulated
    // there is no library to name, so a bare word is as unexpected as a second library.
    const std::vector<std::pair<Args, std::string>> cases = {
        {{}, "kestran-bridge: the adapter library (or --simulated) is missing"},
        {{"--simulated", "--bogus"}, "kestran-bridge: unknown option '--bogus'"},
        {{"--simulated", "extra"}, "kestran-bridge: unexpected 'extra'"},
        {{"a.dll", "b.dll"}, "kestran-bridge: unexpected 'b.dll'"},
        {{"a.dll", "--trace"},
         "kestran-bridge: --chip-family, --sim, --client-clock and --trace need --simulated"},
        {{"a.dll", "--chip-family", "1"},
         "kestran-bridge: --chip-family, --sim, --client-clock and --trace need --simulated"},
        {{"--simulated", "--chip-family", "x"},
         "kestran-bridge: --chip-family: 'x' is not an integer"},
        {{"--simulated", "--chip-family"}, "kestran-bridge: --chip-family needs a value"},
        {{"--simulated", "--abort-after", "1", "--hang-after", "2"},
         "kestran-bridge: one failure drill at a time"},
        {{"--simulated", "--garble-after=-1"},
         "kestran-bridge: --garble-after needs a count of calls, 0 or more"},
        {{"--simulated", "--sim", "nonsense"}, "kestran-bridge: unknown --sim fault 'nonsense'"},
    };
    for (const auto &[args, message] : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        try {
            // Must throw. The line after it is reached only when the arguments were accepted, and
            // it records a failure without ending the loop, so the remaining cases are still
            // tried.
            ParseBridgeCommandLine(args);
            ADD_FAILURE() << "accepted";
        } catch (const commandline::UsageError &error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
    }
}

} // namespace
} // namespace kestran::bridge
