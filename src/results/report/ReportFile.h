#pragma once
// Writes a report file from the station's database or the lab's server, for both front ends.

#include "results/report/ReportFigures.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kestran::results {

// The chart library, whose script a report carries inside: beside the program where a package
// brings it (Windows), else as Debian installs it.
inline constexpr const char *kChartScriptName = "chart.min.js";
inline constexpr const char *kChartScriptPath = "/usr/share/javascript/chart.js/chart.min.js";

// No chart library, or a file that cannot be written: "report: cannot write 'r.html'".
class ReportFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ReportRequest {
    ReportFilter filter = {};
    std::vector<std::pair<std::string, std::string>> given = {}; // as the page names them
    std::filesystem::path html = {};
    std::filesystem::path programFolder = {}; // the running program's
};

// The figures it wrote. Throws ReportFileError, StoreError.
ReportFigures WriteReportFile(ReportSource &source, const std::string &database,
                              const ReportRequest &request);

// "report of 7 plan runs (6 boards) written to 'r.html'".
std::string ReportWritten(const ReportFigures &figures, const std::filesystem::path &html);

} // namespace kestran::results
