/*
 * Computes Cp and Cpk with their intervals, or gives the reason why there are none; the early
 * returns guard the divisions that follow.
 */
#include "results/report/Capability.h"

#include <algorithm>
#include <cmath>

namespace kestran::results {

namespace {

constexpr double kZ = 1.959964; // of the 97.5 % quantile of the normal distribution

// The chi-square distribution's quantile at the normal quantile `z`, of `k` degrees of freedom.
double ChiSquare(double z, double k) {
    const double a = 2.0 / (9.0 * k);
    return k * std::pow(1.0 - a + z * std::sqrt(a), 3);
}

} // namespace

Capability CapabilityOf(int64_t count, double mean, double sd,
                        const std::optional<FigureLimits> &limits) {
    Capability capability;
    if (!limits || (!limits->lower && !limits->upper)) {
        capability.none = "no limit";
        return capability;
    }
    if (count < 2) {
        capability.none = "one value: no spread";
        return capability;
    }
    // Written as a negation so that a NaN deviation stops here too.
    if (!(sd > 0)) {
        capability.none = "no spread: every value the same";
        return capability;
    }
    const double n = static_cast<double>(count);
    const double k = n - 1;
    // Limits 0 and 12 with a deviation of 1 give a Cp of 12 / 6 = 2. The low quantile gives the
    // low end.
    if (limits->lower && limits->upper) {
        const double cp = (*limits->upper - *limits->lower) / (6 * sd);
        capability.cp = Interval{cp, cp * std::sqrt(ChiSquare(-kZ, k) / k),
                                 cp * std::sqrt(ChiSquare(kZ, k) / k)};
    }
    // Infinity lets the first limit present win. With those limits and a mean of 8, the upper one
    // decides: 4 / 3 = 1.33, not 8 / 3.
    double cpk = INFINITY;
    if (limits->upper)
        cpk = std::min(cpk, (*limits->upper - mean) / (3 * sd));
    if (limits->lower)
        cpk = std::min(cpk, (mean - *limits->lower) / (3 * sd));
    const double half = kZ * std::sqrt(1 / (9 * n) + cpk * cpk / (2 * k));
    capability.cpk = Interval{cpk, cpk - half, cpk + half};
    return capability;
}

} // namespace kestran::results
