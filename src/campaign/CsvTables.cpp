/*
 * Turns campaign results into CSV lines, one function per kind of row and a plural form that runs
 * it over a whole result. A Row writes the opening columns when constructed, takes the table's own
 * cells through chained Add calls and appends the closing columns in Text(), which therefore comes
 * last and once. Cells carry no names, so the order of the calls must match the header constants
 * in CsvTables.h.
 */
#include "campaign/CsvTables.h"

#include "campaign/Json.h"
#include "platform/TextEncoding.h"

#include <algorithm>

namespace kestran::campaign {

namespace {

// "-59", "-0.5", "-1e-05": a spreadsheet reads it as the number it is.
bool IsNegativeNumber(std::string_view text) {
    // Removes the leading digits and tells whether there were any; min turns the npos of an
    // all-digit text into its length.
    const auto digits = [&text] {
        const size_t count = std::min(text.find_first_not_of("0123456789"), text.size());
        text.remove_prefix(count);
        return count > 0;
    };
    if (!text.starts_with('-'))
        return false;
    text.remove_prefix(1);
    bool number = digits();
    if (text.starts_with('.')) {
        text.remove_prefix(1);
        // digits() stands first so that it runs even when number is already true. For "-0.5" the
        // other order would leave "5" unread, and the empty test below would refuse it.
        number = digits() || number;
    }
    if (number && (text.starts_with('e') || text.starts_with('E'))) {
        text.remove_prefix(1);
        if (text.starts_with('+') || text.starts_with('-'))
            text.remove_prefix(1);
        number = digits();
    }
    // Anything left over refuses the text: "-2+3" stops at "+3", so it still gets its single
    // quote.
    return number && text.empty();
}

} // namespace

std::string CsvField(std::string_view text) {
    std::string cell = platform::Utf8FromWindows1252(text);
    if (!cell.empty() && std::string_view("=+-@\t\r").find(cell.front()) != std::string::npos &&
        !IsNegativeNumber(cell))
        cell.insert(0, 1, '\'');
    // The single quote is already in place, so it lands inside the quoting: =A1,B1 becomes
    // "'=A1,B1".
    if (cell.find_first_of(",\"\r\n") == std::string::npos)
        return cell;
    std::string quoted = "\"";
    for (const char c : cell) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + '"';
}

namespace {

// Builds a row field by field.
class Row {
public:
    // Only a reference to info is kept, for Text(), so info must outlive the row.
    Row(WallTime time, uint64_t elapsedMs, const CampaignInfo &info) : info_(info) {
        Add(IsoTime(time)).Add(SecondsText(elapsedMs)).Add(info.profile);
    }
    // The flag, not an empty text_, marks the first cell, since an empty first cell still needs a
    // comma after it.
    Row &Add(std::string_view text) {
        if (!first_)
            text_ += ',';
        first_ = false;
        text_ += CsvField(text);
        return *this;
    }
    Row &Add(int64_t value) { return Add(std::to_string(value)); }
    // Empty where there is no value.
    template <typename Value> Row &Add(const std::optional<Value> &value) {
        // An absent value still adds a cell, or the later columns would shift left.
        return value ? Add(*value) : Add(std::string());
    }
    Row &Setting(const per::PerSetting &setting) {
        Add(setting.channelMhz ? std::to_string(*setting.channelMhz) : "");
        Add(setting.power ? setting.power->name : "");
        return Add(setting.mode ? setting.mode->name : "");
    }
    // The row with its closing columns.
    std::string Text() { return Add(info_.adapter).Add(info_.version).text_; }

private:
    const CampaignInfo &info_;
    std::string text_;
    bool first_ = true;
};

} // namespace

std::string PerCycleRow(const CampaignInfo &info, const per::PerSetting &setting,
                        const CycleRow &row) {
    // The PER is turned into text here because Add has no overload for fractions: a double would
    // convert to int64_t, and 0.002 would be written as 0.
    return Row(row.time, row.elapsedMs, info)
        .Setting(setting)
        .Add(row.cycle)
        .Add(row.received)
        .Add(row.per ? ExactNumber(*row.per) : "")
        .Add(row.received ? "ok" : "no count")
        .Text();
}

std::string PerPointRow(const CampaignInfo &info, const PerPointResult &point) {
    const PerSummary &summary = point.summary;
    const auto figure = [&](double PerFigures::*which) {
        return summary.per ? ExactNumber((*summary.per).*which) : "";
    };
    return Row(point.time, point.elapsedMs, info)
        .Setting(point.setting)
        .Add(summary.cycles)
        .Add(static_cast<int64_t>(summary.packetsSent))
        .Add(summary.packetsReceived)
        .Add(figure(&PerFigures::overall))
        .Add(figure(&PerFigures::mean))
        .Add(figure(&PerFigures::min))
        .Add(figure(&PerFigures::max))
        .Add(SecondsText(summary.durationMs))
        .Add(summary.cyclesWithoutCount)
        .Text();
}

std::string RxPointRow(const CampaignInfo &info, const RxPoint &point) {
    return Row(point.time, point.elapsedMs, info)
        .Add(point.channelMhz)
        .Add(point.rxCount)
        .Add(point.rssiDbm)
        .Add(link::FailureText(point.outcome.Why()))
        .Text();
}

// Gives no rows when the plan did not keep its cycles. Cycle numbers restart at 1 with each point.
std::vector<std::string> PerCycleRows(const PerCampaignResult &result) {
    std::vector<std::string> rows;
    for (const PerPointResult &point : result.points)
        for (const CycleRow &row : point.cycles)
            rows.push_back(PerCycleRow(result.info, point.setting, row));
    return rows;
}

// A point cut short by an interrupt gets its row too, over the cycles it completed.
std::vector<std::string> PerPointRows(const PerCampaignResult &result) {
    std::vector<std::string> rows;
    for (const PerPointResult &point : result.points)
        rows.push_back(PerPointRow(result.info, point));
    return rows;
}

std::vector<std::string> RxPointRows(const RxSweepResult &result) {
    std::vector<std::string> rows;
    for (const RxPoint &point : result.points)
        rows.push_back(RxPointRow(result.info, point));
    return rows;
}

} // namespace kestran::campaign
