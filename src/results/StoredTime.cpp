/*
 * Reads a stored UTC time with sscanf, first with milliseconds and then without, and checks the
 * fields before it builds the time point.
 */
#include "results/StoredTime.h"

#include <cstdio>
#include <string>

namespace kestran::results {

std::optional<campaign::WallTime> ParseIsoTime(std::string_view text) {
    using namespace std::chrono;
    const std::string copy(text);
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0, used = 0;
    // %n is not counted in the result, hence 7 fields. Comparing it with the length refuses text
    // after the "Z".
    if (std::sscanf(copy.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3dZ%n", &y, &mo, &d, &h, &mi, &s, &ms,
                    &used) != 7 ||
        static_cast<size_t>(used) != copy.size()) {
        ms = 0;
        used = 0;
        if (std::sscanf(copy.c_str(), "%4d-%2d-%2dT%2d:%2d:%2dZ%n", &y, &mo, &d, &h, &mi, &s,
                        &used) != 6 ||
            static_cast<size_t>(used) != copy.size())
            return std::nullopt;
    }
    const year_month_day date{year{y}, month{static_cast<unsigned>(mo)},
                              day{static_cast<unsigned>(d)}};
    // ok() refuses dates such as 2025-02-30. A 60th second is let through and carries over:
    // 23:59:60 becomes 00:00:00 of the next day.
    if (!date.ok() || h > 23 || mi > 59 || s > 60)
        return std::nullopt;
    return sys_days{date} + hours{h} + minutes{mi} + seconds{s} + milliseconds{ms};
}

} // namespace kestran::results
