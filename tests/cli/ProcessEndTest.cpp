// What only a process of its own can show: the runner's start-up interrupt ends the
// children it started, and a profile folder it may not list ends the run. Each case runs in
// a child process, which reports through its exit status.

#include "CliRun.h"

#include "bridge/client/BridgeAdapterLibrary.h"
#include "cli/io/SignalHandling.h"
#include "commandline/ExitStatus.h"
#include "profiles/TempFolder.h"
#include "support/ProcessEnded.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace kestran::cli {
namespace {

using namespace std::chrono_literals;

// Runs `body` in a child process; its exit status, or -1 when it did not exit.
int InChild(const std::function<int()> &body) {
    const pid_t child = fork();
    if (child == 0)
        _exit(body());
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST(ProcessEndTest, AnInterruptDuringStartUpEndsTheBridgeWaitedFor) {
    // A bridge that never greets, in a process group of its own: started as itself, or by a
    // launcher (a 32-bit bridge run through an emulator) that waits for it.
    for (const std::string start : {"exec ", ""}) {
        SCOPED_TRACE(start.empty() ? "launcher" : "bridge");
        profiles::TempFolder folder;
        const std::filesystem::path pidFile = folder.path() / "bridge.pid";
        const std::filesystem::path bridge = folder.Write(
            "bridge", "#!/bin/sh\necho $$ > '" + pidFile.string() + "'.new\nmv '" +
                          pidFile.string() + "'.new '" + pidFile.string() + "'\nexec sleep 600\n");
        const std::filesystem::path launcher =
            folder.Write("kestran-bridge", "#!/bin/sh\n" + start + "'" + bridge.string() + "'\n");
        for (const std::filesystem::path &script : {bridge, launcher})
            std::filesystem::permissions(script, std::filesystem::perms::owner_all);

        const int status = InChild([&] {
            InstallInterruptHandlers();
            std::thread interrupter([&] {
                while (!std::filesystem::exists(pidFile))
                    std::this_thread::sleep_for(1ms);
                kill(getpid(), SIGINT);
            });
            interrupter.detach();
            bridge::BridgeAdapterLibrary::Start({launcher, {}, std::nullopt, {}});
            return 0; // the greeting ended before the interrupt: not what is tested
        });

        EXPECT_EQ(status, 128 + SIGINT);
        pid_t bridgePid = 0;
        std::ifstream(pidFile) >> bridgePid;
        ASSERT_GT(bridgePid, 0);
        EXPECT_TRUE(testsupport::EndsSoon(bridgePid));
    }
}

TEST(ProcessEndTest, AProfileFolderThatCannotBeListedEndsTheRun) {
    profiles::TempFolder folder;
    const std::filesystem::path locked = folder.path() / "config";
    std::filesystem::copy(kSampleConfig, locked);
    // Searchable by all so that a user who may not list it can still reach the program.
    std::filesystem::permissions(folder.path(), std::filesystem::perms::all);
    ::chmod(locked.c_str(), 0);

    const int status = InChild([&] {
        // An administrator lists any folder: the run is a user's.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            return 100;
        const CliRun run = RunCliLines({"--config", locked.string(), "swb-sp"});
        const bool named = run.err == Lines{"kestran-cli: cannot list the profile folder '" +
                                            locked.string() + "': Permission denied"};
        return named && run.out.empty() ? run.status : 101;
    });

    ::chmod(locked.c_str(), 0700);
    EXPECT_EQ(status, commandline::kExitProfiles);
}

} // namespace
} // namespace kestran::cli
