/*
 * Builds the limited figures from three queries that share one key: step, figure, channel and
 * limits text. The statistics come first and create the entries; the histogram counts are then
 * filled into them, and the recent values become each one's control chart. The map joins the rows
 * whatever order they arrive in, and its key order is the order of the result.
 */
#include "results/report/LimitedFigures.h"

#include "results/report/ReportSql.h"

#include <cmath>
#include <map>
#include <tuple>

namespace kestran::results {

namespace {

using FigureKey = std::tuple<std::string, std::string, std::optional<int64_t>, std::string>;

// The three queries must give these four columns first and in this order; their own columns start
// at index 4.
FigureKey KeyAt(const ReportRows &row) {
    return {row.Text(0), row.Text(1), row.OptionalInt(2), row.Text(3)};
}

} // namespace

std::vector<LimitedFigure> ReadLimitedFigures(ReportSource &source) {
    std::map<FigureKey, LimitedFigure> figures;
    const std::unique_ptr<ReportRows> stats = source.Query(FigureStatsSql(source.Dialect()));
    while (stats->Next()) {
        // Column 9 is taken as a variance, so its root is the deviation; a null there gives 0. All
        // histogram bins start at 0, so a bin without a row stays 0.
        LimitedFigure figure{.step = stats->Text(0),
                             .figure = stats->Text(1),
                             .channelMhz = stats->OptionalInt(2),
                             .limitsText = stats->Text(3),
                             .limits = LimitsOfFigure(stats->Text(3), stats->Text(1)),
                             .count = stats->Int(4),
                             .mean = stats->Real(5),
                             .sd = std::sqrt(stats->OptionalReal(9).value_or(0)),
                             .lowest = stats->Real(6),
                             .highest = stats->Real(7),
                             .histogram = std::vector<int64_t>(kHistogramBins),
                             .capability = {},
                             .control = {},
                             .simulated = stats->Int(8) != 0};
        figure.capability = CapabilityOf(figure.count, figure.mean, figure.sd, figure.limits);
        figures.emplace(KeyAt(*stats), std::move(figure));
    }
    const std::unique_ptr<ReportRows> bins = source.Query(HistogramSql(source.Dialect()));
    // Both at calls throw std::out_of_range: the first for a key the statistics did not have, the
    // second for a bin outside kHistogramBins.
    while (bins->Next())
        figures.at(KeyAt(*bins)).histogram.at(static_cast<size_t>(bins->Int(4))) = bins->Int(5);
    std::map<FigureKey, std::vector<double>> recent;
    const std::unique_ptr<ReportRows> values = source.Query(RecentValuesSql(source.Dialect()));
    // Values are appended as they arrive, so the query's order is the order the control chart
    // sees, which has to be oldest first.
    while (values->Next())
        recent[KeyAt(*values)].push_back(values->Real(4));
    std::vector<LimitedFigure> ordered;
    for (auto &[key, figure] : figures) {
        // A figure without recent values gets an empty vector from the map and so an empty chart
        // input.
        figure.control = ControlChartOf(std::move(recent[key]));
        ordered.push_back(std::move(figure));
    }
    return ordered;
}

} // namespace kestran::results
