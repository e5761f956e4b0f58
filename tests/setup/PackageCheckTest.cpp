// scripts/check-packages on this machine: the package list of scripts/install-deps covers
// the test build and every script's programs, its run group covers a build without tests,
// and the check fails, naming the package, when one is taken out of the list.

#include "Shell.h"

#include "profiles/TempFolder.h"

#include <gtest/gtest.h>

namespace kestran::setup {
namespace {

const std::string kCheck = KESTRAN_SOURCE_DIR "/scripts/check-packages";

class PackageCheckTest : public ::testing::Test {
protected:
    // The group's list without `left out`, in a file.
    std::string ListWithout(const std::string &group, const std::string &leftOut) {
        const ShellRun list = RunShell(KESTRAN_SOURCE_DIR "/scripts/install-deps --list " + group +
                                       " | grep -vxF " + Quoted(leftOut));
        EXPECT_EQ(list.status, 0);
        EXPECT_EQ(list.output.find(leftOut), std::string::npos);
        return folder.Write(group + "-without-" + leftOut, list.output).string();
    }

    profiles::TempFolder folder;
};

TEST_F(PackageCheckTest, TheListCoversTheTestBuildAndTheScripts) {
    const ShellRun check = RunShell(kCheck + " " + Quoted(KESTRAN_BINARY_DIR));
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_NE(check.output.find(" needs covered by "), std::string::npos) << check.output;
}

TEST_F(PackageCheckTest, APackageTakenOutOfTheListFailsTheCheck) {
    struct Case {
        std::string leftOut;
        std::string says;
        std::string uncovered; // "N of "
    };
    const Case cases[] = {
        {"libqcustomplot-dev", "QCustomPlotQt6_DIR needs libqcustomplot-dev", "1 of "},
        {"xdotool", "xdotool needs xdotool", "1 of "},
        // The compiler is an alternative pointing into another package; the C compiler that
        // builds the Windows store's libraries comes with it.
        {"g++-mingw-w64-x86-64", "x86_64-w64-mingw32-g++-posix needs g++-mingw-w64-x86-64-posix",
         "2 of "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.leftOut);
        const ShellRun check = RunShell(kCheck + " --packages " + ListWithout("test", c.leftOut) +
                                        " " + Quoted(KESTRAN_BINARY_DIR));
        EXPECT_EQ(check.status, 1) << check.output;
        EXPECT_NE(check.output.find("check-packages: " + c.says), std::string::npos)
            << check.output;
        EXPECT_NE(check.output.find(c.uncovered), std::string::npos) << check.output;
    }
}

// What scripts/run configures: no test package may be needed, and the run group covers it.
TEST_F(PackageCheckTest, TheRunGroupCoversABuildWithoutTests) {
    const std::string build = (folder.path() / "run-build").string();
    const ShellRun configure =
        RunShell(Quoted(KESTRAN_CMAKE_COMMAND) + " -S " + KESTRAN_SOURCE_DIR + " -B " +
                 Quoted(build) + " -G Ninja -DKESTRAN_BUILD_TESTS=OFF");
    ASSERT_EQ(configure.status, 0) << configure.output;
    const std::string cache = ReadFile(folder.path() / "run-build" / "CMakeCache.txt");
    EXPECT_EQ(cache.find("GTest_DIR"), std::string::npos);
    EXPECT_EQ(cache.find("benchmark_DIR"), std::string::npos);

    ShellRun check = RunShell(kCheck + " --group run " + Quoted(build));
    EXPECT_EQ(check.status, 0) << check.output;

    check = RunShell(kCheck + " --group run --packages " +
                     ListWithout("run", "libqcustomplot-dev") + " " + Quoted(build));
    EXPECT_EQ(check.status, 1) << check.output;
    EXPECT_NE(check.output.find("QCustomPlotQt6_DIR needs libqcustomplot-dev"), std::string::npos)
        << check.output;
}

TEST_F(PackageCheckTest, AnUnconfiguredBuildIsAnError) {
    const ShellRun check = RunShell(kCheck + " " + Quoted(folder.path().string()));
    EXPECT_EQ(check.status, 2);
    EXPECT_NE(check.output.find("configure a build first"), std::string::npos) << check.output;
}

} // namespace
} // namespace kestran::setup
