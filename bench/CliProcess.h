#pragma once
// kestran-cli run as a process, as a user runs it, for the benchmarks that time it whole.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

extern char **environ;

namespace kestran::bench {

// Runs kestran-cli with `args`, its output to /dev/null and `environment` ("NAME=value") added
// to this program's; its wall-clock seconds, or a negative figure when it did not exit with
// `expected`.
inline double RunCli(std::vector<std::string> args, int expected = 0,
                     std::vector<std::string> environment = {}) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    args.insert(args.begin(), KESTRAN_CLI_PATH);
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (std::string &variable : environment)
        envp.push_back(variable.data());
    for (char **variable = environ; *variable != nullptr; ++variable)
        envp.push_back(*variable);
    envp.push_back(nullptr);
    const auto began = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != expected)
        return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
}

// What one run of kestran-cli used, itself alone.
struct CliUse {
    double cpuSeconds = 0;
    double peakMegabytes = 0;
};

// Runs kestran-cli with `args`, its output to /dev/null, through the small launcher, which
// reports the runner's own peak memory and CPU time: a child forked from this program would
// be charged with this program's memory as it was at the fork. Nothing when it did not exit 0.
inline std::optional<CliUse> MeasureCli(std::vector<std::string> args) {
    args.insert(args.begin(), {KESTRAN_BENCH_LAUNCHER_PATH, KESTRAN_CLI_PATH});
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    int report[2];
    if (::pipe(report) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, report[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, report[0]);
    pid_t launcher = 0;
    const int spawned = posix_spawn(&launcher, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(report[1]);
    int runStatus = -1;
    long peakKib = 0;
    CliUse use;
    std::FILE *line = ::fdopen(report[0], "r");
    const bool said = line != nullptr &&
                      std::fscanf(line, "%d %ld %lf", &runStatus, &peakKib, &use.cpuSeconds) == 3;
    if (line != nullptr)
        std::fclose(line);
    else
        ::close(report[0]);
    int status = 0;
    if (spawned != 0 || ::waitpid(launcher, &status, 0) != launcher || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0 || !said || runStatus != 0)
        return std::nullopt;
    use.peakMegabytes = static_cast<double>(peakKib) / 1024.0;
    return use;
}

} // namespace kestran::bench
