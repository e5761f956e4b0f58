#pragma once
// Whether a process that is not necessarily ours has ended, for tests of what a program leaves
// running behind it.

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace kestran::testsupport {

// Whether the process `pid` has ended (a zombie has).
inline bool Ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string skip;
    char state = 0;
    return !(stat >> skip >> skip >> state) || state == 'Z';
}

// Waits up to five seconds for `pid` to end, and kills it when it has not, so that a test
// that fails leaves nothing running; whether it had ended.
inline bool EndsSoon(pid_t pid) {
    for (int look = 0; look < 5000 && !Ended(pid); ++look)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (Ended(pid))
        return true;
    ::kill(pid, SIGKILL);
    return false;
}

} // namespace kestran::testsupport
