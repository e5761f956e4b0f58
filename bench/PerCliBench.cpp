// The headless runner's PER soak on the simulated bench: `kestran-cli per --cycles 10000`,
// the real program with its output to /dev/null, timed by the CPU time it used, so that
// other work on the machine does not count against it.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <string>

extern char **environ;

namespace kestran::bench {

namespace {

constexpr int kCycles = 10000;

double Seconds(const timeval &time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

// Runs the program once; its CPU seconds, or a negative figure when it failed.
double RunCli() {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string program = KESTRAN_CLI_PATH;
    std::string command = "per";
    std::string option = "--cycles";
    std::string cycles = std::to_string(kCycles);
    char *argv[] = {program.data(), command.data(), option.data(), cycles.data(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

void BM_CliPer(benchmark::State &state) {
    for (auto _ : state) {
        const double seconds = RunCli();
        if (seconds < 0) {
            state.SkipWithError("kestran-cli per failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["cycles"] = kCycles;
}
BENCHMARK(BM_CliPer)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kestran::bench
