#pragma once
// A figure's limits read back from the text a step's attempt was judged by ("PER at most 0.05,
// marginal above 0.03; RSSI -75 to -20 dBm"): the lower and upper specification limits.

#include <optional>
#include <string>

namespace kestran::results {

struct FigureLimits {
    std::optional<double> lower = std::nullopt;
    std::optional<double> upper = std::nullopt;
    bool operator==(const FigureLimits &) const = default;
};

// The figure's ("PER", "RSSI", "RX count") limits in `text`; none when it gives none for it, or
// more than one (a step whose points were judged by different limits).
std::optional<FigureLimits> LimitsOfFigure(const std::string &text, const std::string &figure);

} // namespace kestran::results
