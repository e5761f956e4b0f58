#pragma once
// An individuals and moving-range chart of a figure's last values, oldest first, with the
// Western Electric run rules flagged: sigma is the mean moving range over 1.128.

#include <string>
#include <vector>

namespace kestran::results {

struct ControlChart {
    std::vector<double> values;
    std::vector<double> movingRanges; // one fewer: |x[i] - x[i - 1]| from the second value on
    double center = 0;                // the mean of the values
    double upper = 0;                 // center +- 3 sigma
    double lower = 0;
    double rangeCenter = 0; // the mean moving range
    double rangeUpper = 0;  // 3.267 times it
    // For each value, the rules it completes: "1" beyond 3 sigma; "2" two of three beyond 2
    // sigma on one side; "3" four of five beyond 1 sigma on one side; "4" eight in a row on
    // one side of the center. Empty where none, and all empty without spread.
    std::vector<std::string> rules;
};

ControlChart ControlChartOf(std::vector<double> values);

} // namespace kestran::results
