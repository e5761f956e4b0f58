// The program's profile folder: the package's samples are added where no file of their name
// is, and nothing the operator has there is ever replaced.

#include "profiles/ProgramProfiles.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace kestran::profiles {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path &path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), {}};
}

TEST(ProgramProfileFolder, WithoutSamplesItIsConfigAsItIs) {
    TempFolder program;
    EXPECT_EQ(ProgramProfileFolder(program.path()), program.path() / "config");
    EXPECT_FALSE(fs::exists(program.path() / "config"));
}

TEST(ProgramProfileFolder, SamplesFillWhatConfigLacksAndNeverReplaceTheOperatorsFiles) {
    TempFolder program;
    fs::create_directories(program.path() / "samples");
    fs::create_directories(program.path() / "config");
    program.Write("samples/kr2401.ini", "sample 2401");
    program.Write("samples/kr2501.ini", "sample 2501");
    program.Write("samples/kr3001.ini", "sample 3001");
    program.Write("config/kr2401.ini", "edited");
    program.Write("config/mine.ini", "added");
    fs::create_symlink(program.path() / "nowhere.ini", program.path() / "config/kr3001.ini");

    EXPECT_EQ(ProgramProfileFolder(program.path()), program.path() / "config");
    EXPECT_EQ(Read(program.path() / "config/kr2401.ini"), "edited");
    EXPECT_EQ(Read(program.path() / "config/kr2501.ini"), "sample 2501");
    EXPECT_EQ(Read(program.path() / "config/mine.ini"), "added");
    EXPECT_TRUE(fs::is_symlink(program.path() / "config/kr3001.ini"));
    EXPECT_FALSE(fs::exists(program.path() / "nowhere.ini"));

    // A sample the operator deleted comes back; the edit stays.
    fs::remove(program.path() / "config/kr2501.ini");
    ProgramProfileFolder(program.path());
    EXPECT_EQ(Read(program.path() / "config/kr2501.ini"), "sample 2501");
    EXPECT_EQ(Read(program.path() / "config/kr2401.ini"), "edited");
}

TEST(ProgramProfileFolder, AFirstStartMakesConfigFromTheSamples) {
    TempFolder program;
    fs::create_directories(program.path() / "samples");
    program.Write("samples/kr2401.ini", "sample 2401");
    EXPECT_EQ(ProgramProfileFolder(program.path()), program.path() / "config");
    EXPECT_EQ(Read(program.path() / "config/kr2401.ini"), "sample 2401");
}

// The Windows package's sample plans come as its profiles do, into a folder of their own; the
// plans are no profiles, nor the profiles plans.
TEST(ProgramPlanFolder, SamplePlansFillWhatPlansLacksApartFromTheProfiles) {
    TempFolder program;
    fs::create_directories(program.path() / "samples/plans");
    program.Write("samples/kr2401.ini", "sample 2401");
    program.Write("samples/plans/final.plan", "sample plan");
    program.Write("samples/plans/limits.ini", "sample limits");
    fs::create_directories(program.path() / "plans");
    program.Write("plans/limits.ini", "edited limits");

    EXPECT_EQ(ProgramPlanFolder(program.path()), program.path() / "plans");
    EXPECT_EQ(Read(program.path() / "plans/final.plan"), "sample plan");
    EXPECT_EQ(Read(program.path() / "plans/limits.ini"), "edited limits");
    EXPECT_FALSE(fs::exists(program.path() / "plans/kr2401.ini"));
    ProgramProfileFolder(program.path());
    EXPECT_EQ(Read(program.path() / "config/kr2401.ini"), "sample 2401");
    EXPECT_FALSE(fs::exists(program.path() / "config/plans"));
}

TEST(ProgramPlanFolder, WithoutSamplePlansItIsPlansAsItIs) {
    TempFolder program;
    EXPECT_EQ(ProgramPlanFolder(program.path()), program.path() / "plans");
    EXPECT_FALSE(fs::exists(program.path() / "plans"));
}

} // namespace
} // namespace kestran::profiles
