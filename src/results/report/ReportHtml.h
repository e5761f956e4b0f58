#pragma once
// A report as one HTML file that opens anywhere: its styles, its data and the chart library's
// script inside it, and a policy that lets no request leave the page.

#include "results/report/ReportFigures.h"

#include <string>
#include <utility>
#include <vector>

namespace kestran::results {

struct ReportPage {
    std::string version = {};                // Kestran's
    std::vector<std::string> databases = {}; // what was read, as the page names them
    std::vector<std::pair<std::string, std::string>> filters = {}; // option and value, as given
    std::string generated = {};                                    // when, as a stored time
    std::string chartScript = {}; // the chart library, put inside the page as it is
};

std::string ReportHtml(const ReportFigures &figures, const ReportPage &page);

// "92.5 %" of `part` in `whole`; "-" for no whole.
std::string PercentText(int64_t part, int64_t whole);

} // namespace kestran::results
