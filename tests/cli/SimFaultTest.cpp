// Every --sim fault changes what the log says, and a fault the runner cannot take is a
// usage error.

#include "CliRun.h"

#include "cli/SimFaults.h"
#include "cli/UsageError.h"
#include "profiles/TempFolder.h"

#include <gtest/gtest.h>

namespace kestran::cli {
namespace {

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
        if (c.command.front() == "SCRIPT") {
            const auto script = folder.Write(std::to_string(++scripts) + ".kcli", c.script);
            base.insert(base.end(), {"--script", script.string()});
        } else {
            base.insert(base.end(), c.command.begin(), c.command.end());
        }
        std::vector<std::string> faulty = base;
        faulty.insert(faulty.begin(), {"--sim", c.fault});

        const CliRun without = RunCliLines(base);
        const CliRun with = RunCliLines(faulty);
        EXPECT_NE(with.out, without.out);
        EXPECT_TRUE(with.err.empty()) << with.err.front();
    }
}

TEST(SimFaultTest, ValuesAreCheckedWhenRead) {
    struct Accepted {
        std::string text;
        SimFaultKind kind;
        int64_t number;
    };
    for (const Accepted &c : std::vector<Accepted>{
             {"echo-mismatch=0xC0000007", SimFaultKind::EchoMismatch, 0xC0000007},
             {"seed=$FFFFFFFF", SimFaultKind::Seed, 0xFFFFFFFF},
             {"variant=-1", SimFaultKind::Variant, -1},
             {"rssi=-128", SimFaultKind::Rssi, -128},
             {"no-usb=65535", SimFaultKind::NoUsb, 0xFFFF},
             {"flash-byte-fail=1", SimFaultKind::FlashByteFail, 1},
         }) {
        const SimFault fault = ParseSimFault(c.text);
        EXPECT_EQ(fault.kind, c.kind) << c.text;
        EXPECT_EQ(fault.number, c.number) << c.text;
    }
    EXPECT_DOUBLE_EQ(ParseSimFault("loss=0.25").rate, 0.25);

    for (const char *bad : {"warp", "variant", "no-adapter=1", "rssi=-129", "rssi=abc", "loss=-0.1",
                            "loss=nan", "loss=", "busy-ms=-1", "prev-command=256",
                            "flash-byte-fail=4096", "no-usb=2", "seed=x", "echo-mismatch="})
        EXPECT_THROW(ParseSimFault(bad), UsageError) << bad;
}

} // namespace
} // namespace kestran::cli
