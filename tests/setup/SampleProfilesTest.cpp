// The sample profiles beside the executables: a build adds the samples that are missing and
// never touches a profile the user edited or added there. A small project of the test's
// own uses the same CMake function as Kestran's build, so that real builds run.

#include "Shell.h"

#include "profiles/TempFolder.h"

#include <gtest/gtest.h>

namespace kestran::setup {
namespace {

namespace fs = std::filesystem;

class SampleProfilesTest : public ::testing::Test {
protected:
    SampleProfilesTest() {
        fs::create_directories(folder.path() / "samples");
        fs::create_directories(folder.path() / "project");
        folder.Write("project/CMakeLists.txt", "cmake_minimum_required(VERSION 3.25)\n"
                                               "project(Samples NONE)\n"
                                               "include(" KESTRAN_SOURCE_DIR
                                               "/cmake/SampleProfiles.cmake)\n"
                                               "kestran_sample_profiles(samples \"" +
                                                   (folder.path() / "samples").string() + "\" \"" +
                                                   profiles.string() + "\")\n");
    }

    void WriteSample(const std::string &name, const std::string &text) {
        folder.Write("samples/" + name, text);
    }

    // Configures (the first time) and builds, as scripts/build does.
    ShellRun Build() {
        const std::string cmake = Quoted(KESTRAN_CMAKE_COMMAND);
        const fs::path binary = folder.path() / "bin";
        std::string command;
        if (!fs::exists(binary))
            command = cmake + " -S " + Quoted((folder.path() / "project").string()) + " -B " +
                      Quoted(binary.string()) + " -G Ninja && ";
        return RunShell(command + cmake + " --build " + Quoted(binary.string()));
    }

    profiles::TempFolder folder;
    const fs::path profiles = folder.path() / "bin" / "config";
};

TEST_F(SampleProfilesTest, FirstBuildPutsEverySampleBesideTheExecutables) {
    WriteSample("kr2401.ini", "[common]\nGPIO_CNT=1\n");
    WriteSample("kr2501.ini", "[common]\r\nswire_laddr=1\r\n");

    const ShellRun build = Build();
    ASSERT_EQ(build.status, 0) << build.output;
    EXPECT_EQ(ReadFile(profiles / "kr2401.ini"), "[common]\nGPIO_CNT=1\n");
    EXPECT_EQ(ReadFile(profiles / "kr2501.ini"), "[common]\r\nswire_laddr=1\r\n");
}

TEST_F(SampleProfilesTest, RebuildKeepsTheUsersProfilesAndAddsNewSamples) {
    WriteSample("edited.ini", "[common]\nGPIO_CNT=1\n");
    WriteSample("deleted.ini", "[common]\nGPIO_CNT=2\n");
    ShellRun build = Build();
    ASSERT_EQ(build.status, 0) << build.output;

    // The user's changes beside the executable...
    std::ofstream(profiles / "edited.ini") << "[common]\nGPIO_CNT=9 ; mine\n";
    std::ofstream(profiles / "mine.ini") << "[common]\nswire_laddr=2\n";
    fs::remove(profiles / "deleted.ini");
    fs::create_symlink(folder.path() / "elsewhere.ini", profiles / "linked.ini");
    // ...and new samples in the repository, one under each of those names.
    WriteSample("edited.ini", "[common]\nGPIO_CNT=3\n");
    WriteSample("mine.ini", "[common]\nGPIO_CNT=4\n");
    WriteSample("linked.ini", "[common]\nGPIO_CNT=5\n");
    WriteSample("new.ini", "[common]\nGPIO_CNT=6\n");

    build = Build();
    ASSERT_EQ(build.status, 0) << build.output;
    struct Case {
        const char *name;
        const char *text;
    };
    const Case cases[] = {
        {"edited.ini", "[common]\nGPIO_CNT=9 ; mine\n"}, // the user's edit, not the new sample
        {"mine.ini", "[common]\nswire_laddr=2\n"},       // the user's own file
        {"deleted.ini", "[common]\nGPIO_CNT=2\n"},       // a deleted sample comes back
        {"new.ini", "[common]\nGPIO_CNT=6\n"},           // a new sample arrives
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadFile(profiles / c.name), c.text);
    }
    // A link whose target is gone is the user's too: neither replaced nor written through.
    EXPECT_TRUE(fs::is_symlink(profiles / "linked.ini"));
    EXPECT_FALSE(fs::exists(folder.path() / "elsewhere.ini"));
}

} // namespace
} // namespace kestran::setup
