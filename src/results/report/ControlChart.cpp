/*
 * Builds a chart of single values: their mean as the center, sigma estimated from the ranges
 * between neighbours, limits three sigmas either side, and for each value the rules broken by the
 * window that ends at it.
 */
#include "results/report/ControlChart.h"

#include <cmath>
#include <numeric>

namespace kestran::results {

namespace {

constexpr double kD2 = 1.128; // the mean range of two normal values, in sigmas
constexpr double kD4 = 3.267; // the moving range's upper limit, in mean ranges

// Whether at least `needed` of the `window` values ending at `last` lie beyond `sigmas` on
// one side.
bool OnOneSide(const ControlChart &chart, double sigma, size_t last, size_t window, size_t needed,
               double sigmas) {
    // Too few values so far to fill the window, so the rule cannot be broken yet.
    if (last + 1 < window)
        return false;
    size_t above = 0;
    size_t below = 0;
    for (size_t i = last + 1 - window; i <= last; ++i) {
        // The comparisons are strict, so a value exactly on the line counts for neither side.
        above += chart.values[i] > chart.center + sigmas * sigma;
        below += chart.values[i] < chart.center - sigmas * sigma;
    }
    return above >= needed || below >= needed;
}

} // namespace

ControlChart ControlChartOf(std::vector<double> values) {
    ControlChart chart;
    chart.values = std::move(values);
    // One entry per value, even when no rule is checked.
    chart.rules.resize(chart.values.size());
    if (chart.values.empty())
        return chart;
    const double n = static_cast<double>(chart.values.size());
    chart.center = std::accumulate(chart.values.begin(), chart.values.end(), 0.0) / n;
    // Values 10, 12, 11 have ranges 2 and 1, mean 1.5; sigma is 1.5 / 1.128 = 1.33 and the limits
    // are 11 +- 3.99.
    for (size_t i = 1; i < chart.values.size(); ++i)
        chart.movingRanges.push_back(std::fabs(chart.values[i] - chart.values[i - 1]));
    if (!chart.movingRanges.empty())
        chart.rangeCenter =
            std::accumulate(chart.movingRanges.begin(), chart.movingRanges.end(), 0.0) /
            static_cast<double>(chart.movingRanges.size());
    chart.rangeUpper = kD4 * chart.rangeCenter;
    const double sigma = chart.rangeCenter / kD2;
    chart.upper = chart.center + 3 * sigma;
    chart.lower = chart.center - 3 * sigma;
    // Without spread the limits fall on the center, and no rule is applied.
    if (!(sigma > 0))
        return chart;
    for (size_t i = 0; i < chart.values.size(); ++i) {
        std::string &rules = chart.rules[i];
        const auto flag = [&](bool broken, const char *rule) {
            if (broken)
                rules += (rules.empty() ? "" : ",") + std::string(rule);
        };
        // Several broken rules are joined, as in "1,2". The last one needs eight values in a row
        // on one side of the center.
        flag(OnOneSide(chart, sigma, i, 1, 1, 3), "1");
        flag(OnOneSide(chart, sigma, i, 3, 2, 2), "2");
        flag(OnOneSide(chart, sigma, i, 5, 4, 1), "3");
        flag(OnOneSide(chart, sigma, i, 8, 8, 0), "4");
    }
    return chart;
}

} // namespace kestran::results
