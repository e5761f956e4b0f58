#pragma once
// How capable a process is against its limits: Cp and Cpk from the mean and the standard
// deviation of its values, each with a 95 % confidence interval.

#include "results/report/FigureLimits.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kestran::results {

struct Interval {
    double value = 0;
    double low = 0;
    double high = 0;
};

struct Capability {
    std::optional<Interval> cp = std::nullopt;  // needs both limits
    std::optional<Interval> cpk = std::nullopt; // against the nearer limit, or the one there is
    std::string none = {}; // why there is neither: "no limit", "one value: no spread"...
};

// `sd`: the sample's (n - 1). Cp's interval from the chi-square distribution (Wilson and
// Hilferty's approximation), Cpk's Bissell's: Cpk +- 1.96 sqrt(1 / 9n + Cpk^2 / 2(n - 1)).
Capability CapabilityOf(int64_t count, double mean, double sd,
                        const std::optional<FigureLimits> &limits);

} // namespace kestran::results
