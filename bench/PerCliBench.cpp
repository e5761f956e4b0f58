// The headless runner's PER soak on the simulated bench: `kestran-cli per --cycles 10000`,
// the real program with its output to /dev/null, timed by the CPU time it used, so that
// other work on the machine does not count against it; and the peak memory of a long run,
// which must not grow with its length.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>

extern char **environ;

namespace kestran::bench {

namespace {

constexpr int kCycles = 10000;

double Seconds(const timeval &time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

struct CliRun {
    double cpuSeconds = 0;
    double peakMegabytes = 0;
};

// Runs `kestran-cli per --cycles N` once; nothing when it failed. Started by fork, not
// posix_spawn: a child that shares this program's memory until its exec is charged with this
// program's peak, which would hide the runner's own below it.
std::optional<CliRun> RunCli(int cycles) {
    std::string program = KESTRAN_CLI_PATH;
    std::string command = "per";
    std::string option = "--cycles";
    std::string count = std::to_string(cycles);
    char *argv[] = {program.data(), command.data(), option.data(), count.data(), nullptr};
    const pid_t child = ::fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0 && ::dup2(null, 1) >= 0 && ::dup2(null, 2) >= 0)
            ::execve(program.c_str(), argv, environ);
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    // ru_maxrss is in kilobytes on Linux.
    return CliRun{Seconds(usage.ru_utime) + Seconds(usage.ru_stime),
                  static_cast<double>(usage.ru_maxrss) / 1024.0};
}

void BM_CliPer(benchmark::State &state) {
    const int cycles = state.range(0);
    for (auto _ : state) {
        const std::optional<CliRun> run = RunCli(cycles);
        if (!run) {
            state.SkipWithError("kestran-cli per failed");
            break;
        }
        state.SetIterationTime(run->cpuSeconds);
        state.counters["peak_mb"] = run->peakMegabytes;
    }
    state.counters["cycles"] = cycles;
}
BENCHMARK(BM_CliPer)->Arg(kCycles)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
// A long soak against one ten times shorter: the peak memory of each.
BENCHMARK(BM_CliPer)
    ->Name("BM_CliPerMemory")
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace

} // namespace kestran::bench
