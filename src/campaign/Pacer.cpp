/*
 * Lets a period pass by sleeping on the wall clock, moving simulated time on, or both.
 */
#include "campaign/Pacer.h"

#include <algorithm>

namespace kestran::campaign {

TimerPacer::TimerPacer(platform::ManualClock *simulated, platform::Clock *wall,
                       std::function<bool()> interrupted)
    : simulated_(simulated), wall_(wall), interrupted_(std::move(interrupted)) {}

bool TimerPacer::Wait(uint32_t milliseconds) {
    if (wall_ != nullptr) {
        for (uint32_t left = milliseconds; left > 0;) {
            if (Interrupted())
                return false;
            // A period of 50 ms is slept as 20, 20 and 10.
            const uint32_t slice = std::min(left, kSliceMs);
            wall_->Sleep(slice);
            left -= slice;
        }
    }
    // An interrupt during the sleep returns earlier and leaves simulated time unmoved.
    if (simulated_ != nullptr)
        simulated_->Advance(milliseconds);
    return !Interrupted();
}

} // namespace kestran::campaign
