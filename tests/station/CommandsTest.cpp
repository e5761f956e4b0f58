// The commands both front ends run: the boards each reaches, and the one command each window
// control runs.

#include "station/Commands.h"

#include <gtest/gtest.h>

#include <set>

namespace kestran::station {
namespace {

// The argument matters only where the command needs it: "burn-id" reaches the board it names, in
// either case, so "RX" gives "rx". An unknown command still gives "dut", while "bench-state" gives
// an empty list.
TEST(CommandsTest, TheBoardsACommandReaches) {
    const struct {
        std::string_view command;
        std::string_view argument;
        std::string boards;
    } cases[] = {
        {"carrier", "", "dut"},         {"sleep", "deep", "dut"},       {"rx-sweep", "", "dut"},
        {"per", "", "tx,rx"},           {"per-set-power", "", "tx,rx"}, {"burn-id", "tx", "tx"},
        {"burn-id", "rx", "rx"},        {"burn-id", "RX", "rx"},        {"bench-state", "", ""},
        {"no-such-command", "", "dut"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BoardsOf(c.command, c.argument), c.boards) << c.command << " " << c.argument;
}

TEST(CommandsTest, EachNameAndEachControlIsTheTablesOnce) {
    std::set<std::string_view> names;
    // Declared outside the loop, so a control name shared by two commands fails as well as one
    // repeated within a command.
    std::set<std::string_view> controls;
    for (const Command &command : Commands()) {
        EXPECT_TRUE(names.insert(command.name).second) << command.name;
        // Addresses are compared, so a lookup that returned an equal copy of the table's entry
        // would fail.
        EXPECT_EQ(CommandNamed(command.name), &command);
        for (const Control &control : command.controls) {
            EXPECT_TRUE(controls.insert(control.name).second) << control.name;
            const std::optional<ControlCommand> found = CommandOfControl(control.name);
            // ASSERT leaves the test here, because the next lines dereference the optional.
            ASSERT_TRUE(found.has_value()) << control.name;
            EXPECT_EQ(&found->command, &command);
            EXPECT_EQ(&found->control, &control);
        }
    }
    EXPECT_EQ(CommandNamed("no-such-command"), nullptr);
    EXPECT_FALSE(CommandOfControl("Button9").has_value()); // "PER" begins its run's record
}

} // namespace
} // namespace kestran::station
