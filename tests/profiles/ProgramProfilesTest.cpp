// The program's profile folder: the package's samples are added where no file of their name
// is, and nothing the operator has there is ever replaced.

#include "profiles/ProgramProfiles.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace kestran::profiles {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so comparing with the expected text also
// fails when the file is missing.
std::string Read(const fs::path &path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), {}};
}

TEST(ProgramProfileFolder, WithoutSamplesItIsConfigAsItIs) {
    TempFolder program;
    EXPECT_EQ(ProgramProfileFolder(program.path()), program.path() / "config");
    // The path is returned without being created, so a caller cannot take the folder for granted.
    EXPECT_FALSE(fs::exists(program.path() / "config"));
}

TEST(ProgramProfileFolder, SamplesFillWhatConfigLacksAndNeverReplaceTheOperatorsFiles) {
    TempFolder program;
    fs::create_directories(program.path() / "samples");
    fs::create_directories(program.path() / "config");
    // The samples meet three situations in config: kr2401.ini is there with the operator's text,
    // kr2501.ini is absent, and kr3001.ini is a link.
    program.Write("samples/kr2401.ini", "sample 2401");
    program.Write("samples/kr2501.ini", "sample 2501");
    program.Write("samples/kr3001.ini", "sample 3001");
    program.Write("config/kr2401.ini", "edited");
    program.Write("config/mine.ini", "added");
    // The link leads nowhere. fs::exists follows links and would report the name as free, and a
    // write through the link would create nowhere.ini. A link counts as the operator's file,
    // whatever it points to.
    fs::create_symlink(program.path() / "nowhere.ini", program.path() / "config/kr3001.ini");

    EXPECT_EQ(ProgramProfileFolder(program.path()), program.path() / "config");
    EXPECT_EQ(Read(program.path() / "config/kr2401.ini"), "edited");
    EXPECT_EQ(Read(program.path() / "config/kr2501.ini"), "sample 2501");
    EXPECT_EQ(Read(program.path() / "config/mine.ini"), "added");
    // is_symlink looks at the link itself, so this still holds with the target missing.
    EXPECT_TRUE(fs::is_symlink(program.path() / "config/kr3001.ini"));
    EXPECT_FALSE(fs::exists(program.path() / "nowhere.ini"));

    // A sample the operator deleted comes back; the edit stays.
    fs::remove(program.path() / "config/kr2501.ini");
    // Filling in happens on each call, not only when config is new, and it goes by the names now
    // present.
    ProgramProfileFolder(program.path());
    EXPECT_EQ(Read(program.path() / "config/kr2501.ini"), "sample 2501");
    EXPECT_EQ(Read(program.path() / "config/kr2401.ini"), "edited");
}

TEST(ProgramProfileFolder, AFirstStartMakesConfigFromTheSamples) {
    TempFolder program;
    fs::create_directories(program.path() / "samples");
    program.Write("samples/kr2401.ini", "sample 2401");
    // There is no config folder yet, so the call has to create it before it copies.
    EXPECT_EQ(ProgramProfileFolder(program.path()), program.path() / "config");
    EXPECT_EQ(Read(program.path() / "config/kr2401.ini"), "sample 2401");
}

// The Windows package's sample plans come as its profiles do, into a folder of their own; the
// plans are no profiles, nor the profiles plans.
TEST(ProgramPlanFolder, SamplePlansFillWhatPlansLacksApartFromTheProfiles) {
    TempFolder program;
    // The plans lie inside the profile samples' folder. Copying the profiles must therefore pass
    // over this subfolder, and copying the plans must not look at the level above.
    fs::create_directories(program.path() / "samples/plans");
    program.Write("samples/kr2401.ini", "sample 2401");
    program.Write("samples/plans/final.plan", "sample plan");
    // With an .ini among the plans, the ending cannot tell the two kinds apart; the folder a
    // sample lies in does.
    program.Write("samples/plans/limits.ini", "sample limits");
    fs::create_directories(program.path() / "plans");
    program.Write("plans/limits.ini", "edited limits");

    EXPECT_EQ(ProgramPlanFolder(program.path()), program.path() / "plans");
    EXPECT_EQ(Read(program.path() / "plans/final.plan"), "sample plan");
    EXPECT_EQ(Read(program.path() / "plans/limits.ini"), "edited limits");
    EXPECT_FALSE(fs::exists(program.path() / "plans/kr2401.ini"));
    // The profiles are fetched after the plans, so each call is seen to leave the other kind
    // alone.
    ProgramProfileFolder(program.path());
    EXPECT_EQ(Read(program.path() / "config/kr2401.ini"), "sample 2401");
    EXPECT_FALSE(fs::exists(program.path() / "config/plans"));
}

TEST(ProgramPlanFolder, WithoutSamplePlansItIsPlansAsItIs) {
    TempFolder program;
    EXPECT_EQ(ProgramPlanFolder(program.path()), program.path() / "plans");
    // As with config, asking for the path creates nothing when there are no samples to copy.
    EXPECT_FALSE(fs::exists(program.path() / "plans"));
}

// An installed program (bin/ beside share/kestran/) keeps the user's folders under
// $XDG_CONFIG_HOME/kestran, else ~/.config/kestran, seeded from the installed samples; a
// folder named bin without them is a portable folder like any other.
class InstalledProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // getenv gives null for a variable that is not set, so before_ lists only those that were.
        // Both are then cleared, so that no test touches the real settings of whoever runs it and
        // each sets just what it needs.
        for (const char *name : {"XDG_CONFIG_HOME", "HOME"})
            if (const char *value = std::getenv(name))
                before_.emplace_back(name, value);
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("HOME");
        // Imitates an installation below the temporary folder, with bin and share side by side
        // under usr.
        fs::create_directories(folder_.path() / "usr/bin");
        fs::create_directories(folder_.path() / "usr/share/kestran/config");
        fs::create_directories(folder_.path() / "usr/share/kestran/plans");
        folder_.Write("usr/share/kestran/config/kr2401.ini", "sample 2401");
        folder_.Write("usr/share/kestran/plans/final.plan", "sample plan");
    }
    void TearDown() override {
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("HOME");
        // The environment belongs to the whole process, so later tests would see changes left
        // behind. Clearing first and then restoring leaves a variable unset if it was unset
        // before.
        for (const auto &[name, value] : before_)
            ::setenv(name.c_str(), value.c_str(), 1);
    }

    TempFolder folder_;
    // Initialised from folder_, which must stay declared above it because members are initialised
    // in order of declaration.
    fs::path bin_ = folder_.path() / "usr/bin";
    // Holds copies of the values, since the memory getenv points to may change with the next
    // setenv or unsetenv.
    std::vector<std::pair<std::string, std::string>> before_;
};

// One kind of user folder. `name` is the last part of both the installed samples' path and the
// user's folder, and `sample` is the file expected to be copied with `content`.
struct InstalledCase {
    const char *what;
    fs::path (*folderOf)(const fs::path &);
    const char *name;
    const char *sample;
    const char *content;
};

// Both functions go through the same tests, so the rules for finding and filling the folder are
// held equal for profiles and plans.
const InstalledCase kInstalledCases[] = {
    {"profiles", &ProgramProfileFolder, "config", "kr2401.ini", "sample 2401"},
    {"plans", &ProgramPlanFolder, "plans", "final.plan", "sample plan"},
};

TEST_F(InstalledProgram, TheUserFolderUnderXdgConfigHomeIsSeededAndKeepsTheUsersFiles) {
    for (const InstalledCase &test : kInstalledCases) {
        SCOPED_TRACE(test.what);
        ::setenv("XDG_CONFIG_HOME", (folder_.path() / "xdg").c_str(), 1);
        const fs::path user = folder_.path() / "xdg/kestran" / test.name;
        // Write does not create folders, so this must come before the user's own file is laid
        // down.
        fs::create_directories(user);
        folder_.Write("xdg/kestran/" + std::string(test.name) + "/mine", "added");

        EXPECT_EQ(test.folderOf(bin_), user);
        EXPECT_EQ(Read(user / test.sample), test.content);
        EXPECT_EQ(Read(user / "mine"), "added");
        // Nothing may appear beside the program itself.
        EXPECT_FALSE(fs::exists(bin_ / test.name));

        // Changes the copied sample and asks again: the second call must find the name taken and
        // leave the text alone.
        folder_.Write("xdg/kestran/" + std::string(test.name) + "/" + test.sample, "edited");
        test.folderOf(bin_);
        EXPECT_EQ(Read(user / test.sample), "edited");
    }
}

TEST_F(InstalledProgram, WithoutXdgConfigHomeTheUserFolderIsUnderHome) {
    ::setenv("HOME", (folder_.path() / "home").c_str(), 1);
    for (const InstalledCase &test : kInstalledCases) {
        SCOPED_TRACE(test.what);
        // Nothing below home exists yet, so the call has to make the whole path, .config included.
        const fs::path user = folder_.path() / "home/.config/kestran" / test.name;
        EXPECT_EQ(test.folderOf(bin_), user);
        EXPECT_EQ(Read(user / test.sample), test.content);
    }
}

TEST_F(InstalledProgram, WithoutAnyUserFolderTheSamplesAreReadAsTheyAre) {
    for (const InstalledCase &test : kInstalledCases) {
        SCOPED_TRACE(test.what);
        // SetUp cleared both variables, so there is no place to copy to and the installed folder
        // itself is returned.
        EXPECT_EQ(test.folderOf(bin_), folder_.path() / "usr/share/kestran" / test.name);
    }
}

TEST_F(InstalledProgram, ABinFolderWithoutInstalledSamplesIsPortable) {
    ::setenv("XDG_CONFIG_HOME", (folder_.path() / "xdg").c_str(), 1);
    // Without the share folder only the name "bin" is left, and that is not enough to count as
    // installed, even with XDG_CONFIG_HOME set.
    fs::remove_all(folder_.path() / "usr/share/kestran");
    for (const InstalledCase &test : kInstalledCases) {
        SCOPED_TRACE(test.what);
        EXPECT_EQ(test.folderOf(bin_), bin_ / test.name);
    }
    // The portable answer must not leave a user folder behind either.
    EXPECT_FALSE(fs::exists(folder_.path() / "xdg"));
}

} // namespace
} // namespace kestran::profiles
