// Every --sim fault changes what the log says, and a fault the runner cannot take is a
// usage error.

#include "CliRun.h"

#include "profiles/TempFolder.h"

#include <gtest/gtest.h>

namespace kestran::cli {
namespace {

// One fault and the command whose log should show it. Faults in baseline go to both runs, so a
// difference comes from the fault under test alone: seed=5 is compared with loss=0.3 present each
// time.
struct FaultCase {
    std::string fault;
    std::vector<std::string> baseline; // other faults present in both runs
    std::vector<std::string> command;  // "SCRIPT" stands for a script of the given lines
    std::string script{};
};

TEST(SimFaultTest, EveryFaultChangesTheLog) {
    profiles::TempFolder folder;
    const std::vector<FaultCase> cases = {
        {"no-adapter", {}, {"swb-sp"}},
        {"dut-silent", {}, {"swb-sp"}},
        {"variant=1", {}, {"swb-sp"}},
        {"echo-mismatch=0x8007", {}, {"carrier"}},
        {"silent-reads", {}, {"read-rssi"}},
        {"busy-stuck", {}, {"carrier"}},
        {"busy-ms=5000", {}, {"SCRIPT"}, "tx prbs9\ncarrier\n"},
        {"prev-command=1", {"busy-stuck"}, {"carrier"}},
        {"rssi=-42", {}, {"read-rssi"}},
        {"rx-count=266", {}, {"read-rx-count"}},
        {"erase-fail", {}, {"SCRIPT"}, "burn-id tx\nburn-id rx\n"},
        {"flash-byte-fail=0", {}, {"burn-id", "rx"}},
        {"no-usb=0xFFFF", {}, {"burn-id", "tx"}},
        {"loss=0.3", {}, {"per", "--cycles", "1"}},
        {"seed=5", {"loss=0.3"}, {"per", "--cycles", "2"}},
    };
    int scripts = 0;
    for (const FaultCase &c : cases) {
        SCOPED_TRACE(c.fault);
        std::vector<std::string> base;
        for (const std::string &other : c.baseline)
            base.insert(base.end(), {"--sim", other});
        // SCRIPT is swapped for a --script option with a numbered file, which lets a case run two
        // commands in one session.
        if (c.command.front() == "SCRIPT") {
            const auto script = folder.Write(std::to_string(++scripts) + ".kcli", c.script);
            base.insert(base.end(), {"--script", script.string()});
        } else {
            base.insert(base.end(), c.command.begin(), c.command.end());
        }
        std::vector<std::string> faulty = base;
        // Goes in at the front because base ends with the command and its own arguments.
        faulty.insert(faulty.begin(), {"--sim", c.fault});

        const CliRun without = RunCliLines(base);
        const CliRun with = RunCliLines(faulty);
        EXPECT_NE(with.out, without.out);
        // Without this check a rejected fault would pass: a usage error also makes the log differ
        // from the run without the fault, but it leaves a message on standard error.
        EXPECT_TRUE(with.err.empty()) << with.err.front();
    }
}

} // namespace
} // namespace kestran::cli
