/*
 * Lets waiting code stop on a signal, and supplies a scripted source of signals for runs without
 * real ones.
 */
#include "cli/io/Interrupts.h"

#include "platform/Clock.h"

#include <csignal>
#include <memory>

namespace kestran::cli {

bool Interrupts::Sleep(uint32_t milliseconds) const {
    if (Signal() != 0)
        return false;
    if (sleep)
        sleep(milliseconds);
    else
        platform::RealClock().Sleep(milliseconds);
    return Signal() == 0;
}

// Both functions share their state by pointer, so copies of the Interrupts agree on the arrival.
// With looks = 2, the first two looks give 0 and the third gives the signal.
Interrupts InterruptAfter(int signal, int looks) {
    auto looked = std::make_shared<int>(0);
    auto arrived = std::make_shared<bool>(false);
    Interrupts interrupts;
    interrupts.signal = [=] {
        *arrived = *arrived || ++*looked > looks;
        return *arrived ? signal : 0;
    };
    interrupts.sleep = [=](uint32_t) { *arrived = true; };
    return interrupts;
}

const char *SignalName(int signal) {
    switch (signal) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    default:
        return "a signal";
    }
}

} // namespace kestran::cli
