/*
 * Waits that end early on a signal, and the signals' names for messages.
 */
#include "cli/Interrupts.h"

#include "platform/Clock.h"

#include <csignal>

namespace kestran::cli {

bool Interrupts::Sleep(uint32_t milliseconds) const {
    // Checked before and after the wait, so a signal pending already skips it.
    if (Signal() != 0)
        return false;
    if (sleep)
        sleep(milliseconds);
    else
        platform::RealClock().Sleep(milliseconds);
    return Signal() == 0;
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
