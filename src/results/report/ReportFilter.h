#pragma once
// Which plan runs a report is of: each condition left empty matches every run.

#include <optional>
#include <string>

namespace kestran::results {

struct ReportFilter {
    std::optional<std::string> since = std::nullopt;    // began at this stored time or later
    std::optional<std::string> until = std::nullopt;    // began before this stored time
    std::optional<std::string> planFile = std::nullopt; // the plan file's name, without folder
    std::optional<std::string> station = std::nullopt;
    std::optional<std::string> serial = std::nullopt;
    std::optional<std::string> lot = std::nullopt;
};

} // namespace kestran::results
