// scripts/install-deps on a machine of stubs: which packages it installs and how it calls
// the package manager, as root, through sudo, or not at all; and how it waits for another
// install's lock. The stubs write every call to a journal.

#include "Shell.h"

#include "profiles/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <vector>

namespace kestran::setup {
namespace {

namespace fs = std::filesystem;

using Lines = std::vector<std::string>;

// A final newline adds no empty line, and empty text gives no lines, so an empty journal equals
// Lines{}.
Lines SplitLines(const std::string &text) {
    Lines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The exact call as the stub journals it. The timeout makes apt itself wait for the dpkg lock; the
// package lists' lock is what the stub simulates.
const std::string kUpdate = "apt-get -qq -o DPkg::Lock::Timeout=600 update";
const std::string kInstall = "apt-get -qq -o DPkg::Lock::Timeout=600 install -y "
                             "--no-install-recommends";

// The stubs take their answers from small files in the temporary folder (`installed`, `uid`,
// `locked`), so a test changes the machine by rewriting a file, before or between runs of the
// script.
class InstallDepsTest : public ::testing::Test {
protected:
    InstallDepsTest() {
        fs::create_directories(bin);
        // The few real programs the script needs; everything else is a stub.
        for (const char *program : {"bash", "cat", "env", "grep", "tee", "mktemp", "rm"})
            fs::create_symlink(RealProgram(program), bin / program);
        // Looks up the last argument as a whole line and as fixed text, so a name like g++ is no
        // pattern and part of a name does not match. A missing package gives no output and a
        // failing status.
        Stub("dpkg-query", "grep -qxF \"${@: -1}\" " +
                               Quoted((folder.path() / "installed").string()) +
                               " && printf 'install ok installed'");
        Stub("id", "cat " + Quoted((folder.path() / "uid").string()));
        // Returns at once, so waiting for the lock takes no real time.
        Stub("sleep", ":");
        // Fails with the package lists' lock message as long as `locked` counts down.
        Stub("apt-get", "echo \"apt-get $*\" >>" + Journal() +
                            "\nlocked=" + Quoted((folder.path() / "locked").string()) +
                            "\nif [ \"${*: -1}\" = update ] && [ \"$(cat $locked)\" -gt 0 ]; then"
                            "\n  echo $(($(cat $locked) - 1)) >$locked"
                            "\n  echo 'E: Could not get lock /var/lib/apt/lists/lock. It is held"
                            " by process 7 (apt-get)' >&2; exit 100\nfi");
        // The starting state: nothing installed, run as root, lock free.
        SetInstalled({});
        SetUid(0);
        SetLockedUpdates(0);
    }

    // Absolute paths are needed because the script runs with only the stub folder on its PATH, and
    // because a stub's #! line is not looked up there.
    static std::string RealProgram(const char *name) {
        for (const char *folder : {"/usr/bin/", "/bin/"})
            if (fs::exists(std::string(folder) + name))
                return std::string(folder) + name;
        return name;
    }

    std::string Journal() const { return Quoted((folder.path() / "journal").string()); }

    // Writing a name again replaces the earlier stub, which lets a test swap in another apt-get.
    void Stub(const std::string &name, const std::string &body) {
        folder.Write("bin/" + name, "#!" + RealProgram("bash") + "\n" + body + "\n");
        fs::permissions(bin / name, fs::perms::owner_all);
    }
    // Journals its own line and then runs the command, so one call through sudo leaves two lines.
    // It is not set up by default; without it the script finds no sudo, even if the real machine
    // has one.
    void AddSudo() { Stub("sudo", "echo sudo >>" + Journal() + "\nexec \"$@\""); }
    // One name per line, as the dpkg-query stub compares whole lines.
    void SetInstalled(const Lines &packages) {
        std::string text;
        for (const std::string &p : packages)
            text += p + "\n";
        folder.Write("installed", text);
    }
    void SetUid(int uid) { folder.Write("uid", std::to_string(uid) + "\n"); }
    void SetLockedUpdates(int count) { folder.Write("locked", std::to_string(count) + "\n"); }

    // The arguments go in unquoted, so an empty string passes no argument at all and tests the
    // script's default group.
    ShellRun InstallDeps(const std::string &arguments = "") {
        return RunShell("PATH=" + Quoted(bin.string()) + " " + Quoted(RealProgram("bash")) + " " +
                        KESTRAN_SOURCE_DIR "/scripts/install-deps " + arguments);
    }
    Lines Calls() const { return SplitLines(ReadFile(folder.path() / "journal")); }
    // Every package of a group, as the script lists it.
    static Lines Group(const std::string &group) {
        return SplitLines(
            RunShell(KESTRAN_SOURCE_DIR "/scripts/install-deps --list " + group).output);
    }

    profiles::TempFolder folder;
    // Must stay declared after `folder`, from which it is initialised.
    const fs::path bin = folder.path() / "bin";
};

TEST_F(InstallDepsTest, NothingMissingCallsNoPackageManager) {
    SetInstalled(Group("test"));
    for (const char *group : {"", "run", "test"}) {
        SCOPED_TRACE(group);
        const ShellRun run = InstallDeps(group);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output, "");
    }
    EXPECT_EQ(Calls(), Lines{});
}

TEST_F(InstallDepsTest, TheRunGroupIsPartOfTheTestGroup) {
    const Lines run = Group("run");
    const Lines test = Group("test");
    // With an empty run group the loop below would pass without checking anything.
    ASSERT_FALSE(run.empty());
    EXPECT_GT(test.size(), run.size());
    for (const std::string &p : run)
        EXPECT_NE(std::find(test.begin(), test.end(), p), test.end()) << p;
    EXPECT_NE(std::find(run.begin(), run.end(), "libqcustomplot-dev"), run.end());
}

TEST_F(InstallDepsTest, InstallsOnlyWhatTheGroupMisses) {
    Lines present = Group("test");
    std::erase(present, "libqcustomplot-dev"); // a run package
    std::erase(present, "xdotool");            // a test package
    SetInstalled(present);

    struct Case {
        std::string group;
        Lines calls;
    };
    // No group at all means the test group. The packages are expected in the order in which the
    // script lists them.
    const Case cases[] = {
        {"run", {kUpdate, kInstall + " libqcustomplot-dev"}},
        {"test", {kUpdate, kInstall + " libqcustomplot-dev xdotool"}},
        {"", {kUpdate, kInstall + " libqcustomplot-dev xdotool"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.group);
        // The stubs append, so the calls of the case before would otherwise be counted again. The
        // apt-get stub installs nothing, so each case starts with the same two packages missing.
        fs::remove(folder.path() / "journal");
        const ShellRun run = InstallDeps(c.group);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(Calls(), c.calls);
    }
}

TEST_F(InstallDepsTest, NotRootUsesSudo) {
    SetUid(1000);
    AddSudo();
    const ShellRun run = InstallDeps("run");
    EXPECT_EQ(run.status, 0) << run.output;
    const Lines calls = Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "sudo");
    // Once for the update and once for the install.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "sudo"), 2);
    EXPECT_EQ(calls.back().rfind(kInstall, 0), 0u);
}

TEST_F(InstallDepsTest, NotRootWithoutSudoSaysWhatToRunAsRootInOneLine) {
    // One package is present, to show that the advice names only the missing ones.
    SetInstalled({"cmake"});
    SetUid(1000);
    const ShellRun run = InstallDeps("run");
    EXPECT_NE(run.status, 0);
    const Lines lines = SplitLines(run.output);
    ASSERT_EQ(lines.size(), 1u) << run.output;
    EXPECT_NE(lines[0].find("as root, run: apt-get update && apt-get install "
                            "--no-install-recommends build-essential ninja-build"),
              std::string::npos)
        << lines[0];
    EXPECT_EQ(lines[0].find("cmake"), std::string::npos) << "cmake is there already";
    EXPECT_EQ(Calls(), Lines{});
}

// Three updates fail on the lock, the fourth succeeds and the install follows: five calls. The
// message appears once, not once for each wait.
TEST_F(InstallDepsTest, WaitsWhileAnotherInstallHoldsTheLock) {
    SetLockedUpdates(3);
    const ShellRun run = InstallDeps("run");
    EXPECT_EQ(run.status, 0) << run.output;
    const Lines calls = Calls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), kUpdate), 4);
    EXPECT_EQ(calls.back().rfind(kInstall, 0), 0u);
    const std::string waiting = "install-deps: waiting for another package manager to finish";
    const Lines output = SplitLines(run.output);
    EXPECT_EQ(std::count(output.begin(), output.end(), waiting), 1) << run.output;
}

// The same exit status 100 as for a held lock, but another message: the script must tell them
// apart by the text, not retry, and pass the status on.
TEST_F(InstallDepsTest, OtherFailuresEndAtOnce) {
    Stub("apt-get", "echo \"apt-get $*\" >>" + Journal() +
                        "\necho 'E: Unable to locate package' >&2\nexit 100");
    const ShellRun run = InstallDeps("run");
    EXPECT_EQ(run.status, 100);
    EXPECT_EQ(Calls(), Lines{kUpdate});
}

// The group is checked before any package call, and status 2 sets a usage error apart from apt's
// 100.
TEST_F(InstallDepsTest, UnknownGroupIsAUsageError) {
    const ShellRun run = InstallDeps("everything");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("Usage: scripts/install-deps"), std::string::npos);
    EXPECT_EQ(Calls(), Lines{});
}

} // namespace
} // namespace kestran::setup
