/*
 * Lays out campaign results as text tables in the log. Each table function builds rows of string
 * cells, header first; AlignColumns pads them into lines, and AddTable writes these between two
 * banners, with "@ " before the title and each row. A value that was not set or measured shows as
 * "-", which keeps the later cells of its row under their headings.
 */
#include "campaign/CampaignLog.h"

#include "log/LogBlocks.h"

#include <algorithm>
#include <string>
#include <vector>

namespace kestran::campaign {

namespace {

using Cells = std::vector<std::string>;

// The title, then the aligned rows.
void AddTable(log::LogSink &log, const std::string &title, const std::vector<Cells> &rows) {
    log::AddBanner(log);
    log.Append("@ " + title);
    for (const std::string &line : AlignColumns(rows))
        log.Append("@ " + line);
    log::AddBanner(log);
}

// Picks the noun by number: 1 gives "1 point", while 0 and 2 give "0 points" and "2 points".
std::string Count(uint64_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

} // namespace

// Works in two passes, since a width is known only after all rows are seen. Rows {"MHz", "PER"}
// and {"2402", "0.05"} give a first width of 4, so "MHz" gets one blank of padding before the
// two-blank gap. Widths count bytes, so cells line up only while each character is one byte.
std::vector<std::string> AlignColumns(const std::vector<std::vector<std::string>> &rows) {
    std::vector<size_t> widths;
    for (const Cells &row : rows) {
        // Rows may differ in length; taking the larger size means a short row never drops widths
        // already found.
        widths.resize(std::max(widths.size(), row.size()));
        for (size_t i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], row[i].size());
    }
    std::vector<std::string> lines;
    for (const Cells &row : rows) {
        std::string line;
        for (size_t i = 0; i < row.size(); ++i) {
            line += i == 0 ? "" : "  ";
            line += row[i];
            // A row's last cell is not padded, so lines carry no trailing blanks. The subtraction
            // cannot wrap, because the first pass made each width at least as large as its cells.
            if (i + 1 < row.size())
                line.append(widths[i] - row[i].size(), ' ');
        }
        lines.push_back(line);
    }
    return lines;
}

void AddPerSweepTable(log::LogSink &log, const PerCampaignResult &result,
                      std::optional<double> maxPer, platform::DecimalSeparator decimalSeparator) {
    // One point with a cycle lacking a count is enough to add the column for the whole table;
    // otherwise it is left out.
    const bool withoutCount =
        std::any_of(result.points.begin(), result.points.end(),
                    [](const PerPointResult &point) { return point.summary.cyclesWithoutCount; });
    std::vector<Cells> rows = {
        {"MHz", "power", "mode", "cycles", "received", "PER", "PER min", "PER max"}};
    // Optional headings are appended in the order "no count", "verdict". The row loop must append
    // its cells in the same order under the same conditions, or figures land under the wrong
    // heading.
    if (withoutCount)
        rows.front().push_back("no count");
    if (maxPer)
        rows.front().push_back("verdict");
    for (const PerPointResult &point : result.points) {
        const per::PerSetting &setting = point.setting;
        const PerSummary &summary = point.summary;
        // Takes a pointer to the wanted member, so the overall, min and max cells share one check
        // for a point that has no PER.
        const auto figure = [&](double PerFigures::*which) {
            return summary.per ? PerText((*summary.per).*which, decimalSeparator) : "-";
        };
        Cells row = {setting.channelMhz ? std::to_string(*setting.channelMhz) : "-",
                     setting.power ? setting.power->name : "-",
                     setting.mode ? setting.mode->name : "-",
                     std::to_string(summary.cycles),
                     std::to_string(summary.packetsReceived),
                     figure(&PerFigures::overall),
                     figure(&PerFigures::min),
                     figure(&PerFigures::max)};
        if (withoutCount)
            row.push_back(std::to_string(summary.cyclesWithoutCount));
        if (maxPer)
            row.emplace_back(VerdictName(Judge(summary, *maxPer)));
        rows.push_back(std::move(row));
    }
    // Ends the title, as in "PER sweep: 3 points, 10 cycles each"; a result without a fixed cycle
    // count reads "until interrupted".
    const std::string cycles = result.cyclesPerPoint
                                   ? Count(*result.cyclesPerPoint, "cycle", "cycles") + " each"
                                   : "until interrupted";
    AddTable(log, "PER sweep: " + Count(result.points.size(), "point", "points") + ", " + cycles,
             rows);
}

void AddPerSweepEnd(log::LogSink &log, const PerCampaignResult &result, size_t plannedPoints,
                    platform::DecimalSeparator decimalSeparator) {
    // An empty result gets no table, but the interruption line below can still appear. No limit is
    // passed, so this table has no verdict column.
    if (!result.points.empty())
        AddPerSweepTable(log, result, std::nullopt, decimalSeparator);
    // Counts complete points against the plan, as in "interrupted after 2 of 5 points"; the noun
    // follows the planned number.
    if (result.outcome.Why() == link::Failure::Interrupted)
        log.Append("@ PER sweep interrupted after " + std::to_string(CompletePoints(result)) +
                   " of " + Count(plannedPoints, "point", "points"));
}

void AddRxSweepTable(log::LogSink &log, const RxSweepResult &result) {
    // Tests for presence, not for zero: a count of 0 prints "0", and only a missing reading prints
    // "-".
    const auto reading = [](const std::optional<int32_t> &value) {
        return value ? std::to_string(*value) : "-";
    };
    std::vector<Cells> rows = {{"MHz", "RX count", "RSSI dBm", "outcome"}};
    for (const RxPoint &point : result.points)
        rows.push_back({std::to_string(point.channelMhz), reading(point.rxCount),
                        reading(point.rssiDbm),
                        std::string(link::FailureText(point.outcome.Why()))});
    AddTable(log,
             "RX sweep: " + Count(result.points.size(), "channel", "channels") + ", " +
                 std::to_string(result.listenMs) + " ms each",
             rows);
}

} // namespace kestran::campaign
