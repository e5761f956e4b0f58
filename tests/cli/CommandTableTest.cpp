// The runner's commands are those of the table both front ends read, and a window control's
// argument is one the runner's command takes.

#include "CliRun.h"

#include "cli/commands/Commands.h"
#include "commandline/ExitStatus.h"
#include "station/Commands.h"

#include <gtest/gtest.h>

namespace kestran::cli {
namespace {

TEST(CommandTableTest, TheRunnersCommandsAreTheStationsInItsOrderOnTheirPages) {
    std::vector<std::string_view> runner;
    for (const CommandSpec &spec : CommandTable())
        runner.push_back(spec.name);
    std::vector<std::string_view> station;
    for (const station::Command &command : station::Commands())
        station.push_back(command.name);
    EXPECT_EQ(runner, station);
    for (const CommandSpec &spec : CommandTable())
        EXPECT_EQ(spec.page, station::CommandNamed(spec.name)->page) << spec.name;
}

TEST(CommandTableTest, EachControlsArgumentIsOneItsCommandTakes) {
    for (const station::Command &command : station::Commands())
        for (const station::Control &control : command.controls) {
            if (control.argument.empty())
                continue;
            SCOPED_TRACE(std::string(control.name));
            const CliRun run =
                RunCliLines({"--force", std::string(command.name), std::string(control.argument)});
            EXPECT_NE(run.status, commandline::kExitUsage);
            EXPECT_TRUE(run.err.empty()) << run.err.front();
        }
}

} // namespace
} // namespace kestran::cli
