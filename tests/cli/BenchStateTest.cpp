// bench-state: what the simulated boards are doing, after the commands before it.

#include "CliRun.h"

#include "profiles/TempFolder.h"

#include <gtest/gtest.h>

namespace kestran::cli {
namespace {

// Each script ends with bench-state, so the lines before it and the state it prints belong to one
// and the same run.
TEST(BenchStateTest, ShowsWhatTheCommandsBeforeItLeftTheBoardsDoing) {
    profiles::TempFolder folder;
    struct Case {
        std::string script;
        std::string dutLine; // how the DUT's line starts
    } cases[] = {
        {"bench-state\n", "DUT: idle"},
        {"carrier\nbench-state\n", "DUT: carrier on 2400 MHz"},
        {"sleep suspend --timer 5\nbench-state\n", "DUT: suspend, wakes by timer"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        const auto script = folder.Write("state.kcli", c.script);
        const CliRun run = RunCliLines({"--script", script.string()});
        EXPECT_EQ(run.status, 0);
        // The commands log lines of their own first, so the DUT's line is searched for by its
        // prefix, not by position.
        const auto dut = std::find_if(run.out.begin(), run.out.end(),
                                      [](const std::string &l) { return l.starts_with("DUT: "); });
        // Stops here when no such line was printed, as the next check dereferences the iterator.
        ASSERT_NE(dut, run.out.end());
        EXPECT_TRUE(dut->starts_with(c.dutLine)) << *dut;
        // Compared whole and alike in all three cases: carrier and sleep leave this board idle.
        EXPECT_TRUE(run.Says("PER RX board: idle; firmware PA off; flash ID FF FF"));
    }
}

} // namespace
} // namespace kestran::cli
