// --version prints the build's version and runs nothing; --help names it in its first line.

#include "CliRun.h"

#include "platform/Version.h"

#include <gtest/gtest.h>

namespace kestran::cli {
namespace {

const std::string kVersionLine = "kestran-cli " + std::string(platform::Version());

TEST(VersionTest, VersionIsOneLineAndNoCommandRuns) {
    const std::vector<std::string> argumentLists[] = {
        {"--version"},
        {"--version", "carrier"}, // the command is not run: no log lines
        {"--chip", "missing.ini", "--version"},
    };
    for (const std::vector<std::string> &arguments : argumentLists) {
        SCOPED_TRACE(arguments.front() + " ...");
        const CliRun run = RunCliLines(arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, Lines{kVersionLine});
        EXPECT_EQ(run.err, Lines{});
    }
}

TEST(VersionTest, HelpStartsWithTheVersion) {
    const CliRun help = RunCliLines({"--help"});
    EXPECT_EQ(help.status, 0);
    ASSERT_GE(help.out.size(), 3u);
    EXPECT_EQ(help.out[0], kVersionLine);
    EXPECT_EQ(help.out[1], "");
    EXPECT_TRUE(help.out[2].starts_with("Usage: kestran-cli ")) << help.out[2];
    EXPECT_TRUE(help.Says("  --version           the version, then exit"));
}

} // namespace
} // namespace kestran::cli
