/*
 * Formats times for results, calendar times as UTC text and millisecond counts as decimal seconds,
 * in whole-number arithmetic throughout.
 */
#include "campaign/WallClock.h"

#include <cstdio>

namespace kestran::campaign {

std::string IsoTime(WallTime time) {
    using namespace std::chrono;
    // floor goes to the earlier value even before 1970, so the time of day is not negative: 1 ms
    // before the epoch gives 1969-12-31 and 23:59:59.999.
    const auto ms = floor<milliseconds>(time);
    const auto day = floor<days>(ms);
    const year_month_day date{day};
    const hh_mm_ss clock{ms - day};
    char text[40];
    std::snprintf(
        text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", int{date.year()},
        unsigned{date.month()}, unsigned{date.day()}, static_cast<int>(clock.hours().count()),
        static_cast<int>(clock.minutes().count()), static_cast<int>(clock.seconds().count()),
        static_cast<int>(clock.subseconds().count()));
    return text;
}

std::string SecondsText(uint64_t milliseconds, platform::DecimalSeparator decimalSeparator) {
    char fraction[8];
    // Padding keeps the place value: 3042 splits into 3 and "042", not "42".
    std::snprintf(fraction, sizeof fraction, "%03u", static_cast<unsigned>(milliseconds % 1000));
    return std::to_string(milliseconds / 1000) + std::string(decimalSeparator.Text()) + fraction;
}

} // namespace kestran::campaign
