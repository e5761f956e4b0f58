#pragma once
// How a headless run hears of SIGINT and SIGTERM: which one arrived, and a sleep that ends as
// soon as one does. The process gets both from SignalHandling; tests give their own.

#include <cstdint>
#include <functional>

namespace kestran::cli {

struct Interrupts {
    // SIGINT or SIGTERM once one has arrived, 0 before; none ever arrives when empty.
    std::function<int()> signal;
    // Sleeps up to the milliseconds given, returning early when an interrupt arrives; a plain
    // sleep when empty.
    std::function<void(uint32_t)> sleep;

    int Signal() const { return signal ? signal() : 0; }
    // Sleeps up to `milliseconds`; false when an interrupt arrived before or meanwhile.
    bool Sleep(uint32_t milliseconds) const;
};

// Interrupts for runs driven without signals (tests, fuzzing): `signal` arrives at the first
// sleep, or once it has been looked for more than `looks` times, whichever comes first.
Interrupts InterruptAfter(int signal, int looks);

// "SIGINT", "SIGTERM", or "a signal" for any other.
const char *SignalName(int signal);

} // namespace kestran::cli
