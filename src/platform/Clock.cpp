#include "platform/Clock.h"

#include <chrono>
#include <thread>

namespace kestran::platform {

void RealClock::Sleep(uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

uint32_t RealClock::Tick() {
    using namespace std::chrono;
    const auto since = steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(duration_cast<milliseconds>(since).count());
}

} // namespace kestran::platform
