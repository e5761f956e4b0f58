/*
 * Finds the lower and upper limit of one figure in the text of a step's limits. LimitsOfFigure
 * cuts the text with Parts, hands each part to LimitsOfPart and merges the answers. Take and
 * NumberAt consume a part from the left, leaving the unread rest for the next step, and no state
 * is kept between calls.
 */
#include "results/report/FigureLimits.h"

#include <cstdlib>
#include <string_view>
#include <vector>

namespace kestran::results {

namespace {

std::vector<std::string> Parts(const std::string &text) {
    std::vector<std::string> parts;
    for (size_t at = 0; at < text.size();) {
        // The last part has no "; " after it: find gives npos, which min cuts to the text's size,
        // and the step of two then ends the loop. An empty text gives no parts.
        const size_t end = std::min(text.find("; ", at), text.size());
        parts.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return parts;
}

// The number at the start of `text`, and what follows it.
std::optional<double> NumberAt(std::string_view text, std::string_view &rest) {
    // strtod reads up to a terminating null, which a view need not have.
    const std::string copy(text);
    char *end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    if (end == copy.c_str())
        return std::nullopt;
    rest = text.substr(static_cast<size_t>(end - copy.c_str()));
    return value;
}

bool Take(std::string_view &text, std::string_view prefix) {
    if (text.substr(0, prefix.size()) != prefix)
        return false;
    text.remove_prefix(prefix.size());
    return true;
}

// One part as plan::*LimitText writes it, when it is the figure's.
std::optional<FigureLimits> LimitsOfPart(std::string_view part, const std::string &figure) {
    // The space belongs to the match, so a figure is not found in a longer name that begins with
    // it.
    if (!Take(part, figure + " "))
        return std::nullopt;
    std::string_view rest;
    FigureLimits limits;
    if (Take(part, "at most ")) {
        limits.upper = NumberAt(part, rest);
    } else if (Take(part, "at least ")) {
        limits.lower = NumberAt(part, rest);
    } else if ((limits.lower = NumberAt(part, rest)) && Take(rest, " to ")) {
        // For "RSSI -75 to -20 dBm" the lower limit is -75, " to " is taken, and this reads -20.
        // Passing rest twice works because NumberAt takes its text by value.
        limits.upper = NumberAt(rest, rest);
    }
    // "PER marginal above 0.03" alone sets no limit.
    if (!limits.lower && !limits.upper)
        return std::nullopt;
    return limits;
}

} // namespace

std::optional<FigureLimits> LimitsOfFigure(const std::string &text, const std::string &figure) {
    std::optional<FigureLimits> found;
    for (const std::string &part : Parts(text)) {
        const std::optional<FigureLimits> limits = LimitsOfPart(part, figure);
        if (!limits)
            continue;
        // The same limits given twice count once; a different pair makes the answer none.
        if (found && *found != *limits)
            return std::nullopt;
        found = limits;
    }
    return found;
}

} // namespace kestran::results
