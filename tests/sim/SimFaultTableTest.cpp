// The table of simulated faults: the values each takes, the help it gives, and what it does
// to the bench, switched on and back off as the window's Bench menu does.

#include "sim/SimFaults.h"

#include "link/LinkCheck.h"

#include <gtest/gtest.h>

#include <set>

namespace kestran::sim {
namespace {

// ParseSimFault turns "name" or "name=value" into a table entry and a setting, or throws
// SimFaultError. Whole numbers land in `number`, which is 64 bits wide so that -1 and 0xFFFFFFFF
// both keep their value; fractions land in `share`.
TEST(SimFaultTable, ValuesAreCheckedWhenRead) {
    struct Accepted {
        std::string text;
        std::string_view name;
        int64_t number;
    };
    // Hexadecimal may be written with 0x or $, and decimal may have a leading space and plus sign.
    // On and off are stored as 1 and 0.
    for (const Accepted &c : std::vector<Accepted>{
             {"echo-mismatch=0xC0000007", "echo-mismatch", 0xC0000007},
             {"seed=$FFFFFFFF", "seed", 0xFFFFFFFF},
             {"variant=-1", "variant", -1},
             {"rssi=-128", "rssi", -128},
             {"no-usb=65535", "no-usb", 0xFFFF},
             {"flash-byte-fail=1", "flash-byte-fail", 1},
             {"shape=on", "shape", 1},
             {"shape=off", "shape", 0},
             // All 32 bits of the range in decimal, as in hexadecimal.
             {"busy-ms=4294967295", "busy-ms", 0xFFFFFFFF},
             {"busy-ms=0xFFFFFFFF", "busy-ms", 0xFFFFFFFF},
             {"seed= +2147483648", "seed", 0x80000000},
         }) {
        const SimFault fault = ParseSimFault(c.text);
        EXPECT_EQ(fault.spec->name, c.name) << c.text;
        EXPECT_EQ(fault.setting.number, c.number) << c.text;
    }
    EXPECT_DOUBLE_EQ(ParseSimFault("loss=0.25").setting.share, 0.25);

    // The list covers an unknown name, a value missing or given to a fault that takes none, text
    // that is no number, and numbers just outside a range. A NaN needs its own refusal, since it
    // compares false with both bounds. The words on and off are case-sensitive and have no digit
    // form.
    for (const char *bad : {"warp",
                            "variant",
                            "no-adapter=1",
                            "rssi=-129",
                            "rssi=abc",
                            "loss=-0.1",
                            "loss=nan",
                            "loss=",
                            "busy-ms=-1",
                            "busy-ms=-0x1",
                            "busy-ms=-$1",
                            "prev-command=256",
                            "flash-byte-fail=4096",
                            "no-usb=2",
                            "seed=x",
                            "echo-mismatch=",
                            "shape",
                            "shape=OFF",
                            "shape=0",
                            "busy-ms=4294967296",
                            "busy-ms=99999999999999999999999",
                            "busy-ms=42x",
                            "busy-ms=0x100000000"})
        EXPECT_THROW(ParseSimFault(bad), SimFaultError) << bad;
    // A number past the range is said to be that, not "not an integer".
    try {
        // The list above already requires this text to throw; here only the wording matters.
        ParseSimFault("busy-ms=4294967296");
    } catch (const SimFaultError &error) {
        EXPECT_STREQ(error.what(), "--sim busy-ms: 4294967296 is out of range 0..4294967295");
    }
}

TEST(SimFaultTable, HelpNamesEveryFaultOnceWithItsValue) {
    const std::string help = SimFaultHelp();
    std::set<std::string_view> names;
    for (const SimFaultSpec &fault : SimFaultTable()) {
        // The insert reports false for a name already in the set, which is how a duplicate entry
        // shows.
        EXPECT_TRUE(names.insert(fault.name).second) << fault.name;
        std::string entry = "  " + std::string(fault.name);
        if (!fault.valueName.empty())
            entry += "=" + std::string(fault.valueName);
        // The space after the entry stops a name from matching the beginning of a longer one.
        EXPECT_NE(help.find(entry + " "), std::string::npos) << entry;
        EXPECT_NE(help.find(std::string(fault.help) + "\n"), std::string::npos) << fault.name;
    }
}

// Every fault the menu offers is taken back by its working-bench setting.
TEST(SimFaultTable, MenuChoicesSwitchOnAndBackOff) {
    platform::ManualClock clock;
    sim::SimulatedBench bench(clock);
    // Opens the adapter afresh on each call, because a fault may act on the opening itself and not
    // only on later traffic. Variant 0 is what the bench has as built.
    const auto linkUp = [&] {
        const link::Handle handle = bench.OpenAdapter(link::kAdapterIndex);
        return link::LinkCheck(bench, clock, handle, 0) == link::LinkStatus::Up;
    };
    // These three faults take no value, and each keeps the link from coming up. They share one
    // bench, so a fault left on would also spoil the rounds after it.
    for (const char *name : {"no-adapter", "dut-silent", "silent-reads"}) {
        SimFault fault = ParseSimFault(name);
        fault.spec->apply(bench, fault.setting);
        EXPECT_FALSE(linkUp()) << name;
        // The same apply function must undo the fault when `on` is false; there is no separate
        // call for that.
        fault.setting.on = false;
        fault.spec->apply(bench, fault.setting);
        EXPECT_TRUE(linkUp()) << name;
    }
}

} // namespace
} // namespace kestran::sim
