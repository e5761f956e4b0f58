#include "platform/Clock.h"

#include <chrono>
#include <thread>

#if defined(__linux__)
#include <sys/prctl.h>
#endif

namespace kestran::platform {

void RealClock::Sleep(uint32_t milliseconds) {
#if defined(__linux__)
    // The waits set a command's pace: the kernel's default 50 us of slack on each wake-up
    // would lengthen every command that waits, and a bridged one most.
    static thread_local const bool tight = ::prctl(PR_SET_TIMERSLACK, 1UL) == 0;
    (void)tight;
#endif
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

uint32_t RealClock::Tick() {
    using namespace std::chrono;
    const auto since = steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(duration_cast<milliseconds>(since).count());
}

} // namespace kestran::platform
