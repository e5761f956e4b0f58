// --help lists every command with an example, and every example is a command line the
// runner takes.

#include "CliRun.h"

#include "cli/commands/Commands.h"
#include "cli/io/ScriptReader.h"
#include "profiles/TempFolder.h"

#include <gtest/gtest.h>

namespace kestran::cli {
namespace {

TEST(HelpTest, EveryCommandHasAnExampleThatRuns) {
    profiles::TempFolder folder;
    const CliRun help = RunCliLines({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const CommandSpec &spec : CommandTable()) {
        SCOPED_TRACE(std::string(spec.example));
        const std::string example(spec.example);
        EXPECT_TRUE(help.Says("      e.g. " + example));
        std::vector<ScriptLine> lines = ReadScript(example);
        ASSERT_EQ(lines.size(), 1u);
        std::vector<std::string> &words = lines.front().words;
        ASSERT_EQ(words.front(), "kestran-cli");
        words.erase(words.begin());
        // Files the examples name are written into the test's own folder.
        for (size_t i = 0; i + 1 < words.size(); ++i)
            if (words[i] == "--csv")
                words[i + 1] = (folder.path() / words[i + 1]).string();
        EXPECT_NE(std::find(words.begin(), words.end(), spec.name), words.end());
        // per-set-* need the boards a PER start opens, so alone they report the missing board.
        const CliRun run = RunCliLines(words);
        EXPECT_EQ(run.status, spec.name.starts_with("per-set") ? 1 : 0);
    }
}

} // namespace
} // namespace kestran::cli
