// Runs a program and reports the peak memory and CPU time of that program alone: a child's
// peak resident size counts whatever its parent held when it forked, so the benchmark (a large
// program) starts this small one, which starts the program measured.
//
// Usage: kestran_bench_launcher PROGRAM [ARGUMENT...]
// The program's standard output and error go to /dev/null. On standard output, one line:
// "STATUS PEAK_KIB CPU_SECONDS" (STATUS -1 when it did not exit). Exits 0 once it has said
// that, 127 when the program could not be started.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char *argv[]) {
    if (argc < 2)
        return 127;
    const pid_t child = ::fork();
    if (child < 0)
        return 127;
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0 && ::dup2(null, STDOUT_FILENO) >= 0 && ::dup2(null, STDERR_FILENO) >= 0)
            ::execv(argv[1], argv + 1);
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child)
        return 127;
    const auto seconds = [](const timeval &time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    // ru_maxrss is in kibibytes on Linux.
    std::printf("%d %ld %.6f\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss,
                seconds(usage.ru_utime) + seconds(usage.ru_stime));
    return 0;
}
