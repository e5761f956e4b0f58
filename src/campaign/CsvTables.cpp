#include "campaign/CsvTables.h"

#include "campaign/Json.h"

namespace kestran::campaign {

std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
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
    Row(WallTime time, uint64_t elapsedMs, const CampaignInfo &info) : info_(info) {
        Add(IsoTime(time)).Add(SecondsText(elapsedMs)).Add(CsvField(info.profile));
    }
    Row &Add(const std::string &field) {
        if (!first_)
            text_ += ',';
        first_ = false;
        text_ += field;
        return *this;
    }
    Row &Add(int64_t value) { return Add(std::to_string(value)); }
    // Empty where there is no value.
    template <typename Value> Row &Add(const std::optional<Value> &value) {
        return value ? Add(*value) : Add(std::string());
    }
    Row &Setting(const per::PerSetting &setting) {
        Add(setting.channelMhz ? std::to_string(*setting.channelMhz) : "");
        Add(setting.power ? CsvField(setting.power->name) : "");
        return Add(setting.mode ? CsvField(setting.mode->name) : "");
    }
    // The row with its closing columns.
    std::string Text() { return Add(CsvField(info_.adapter)).Add(CsvField(info_.version)).text_; }

private:
    const CampaignInfo &info_;
    std::string text_;
    bool first_ = true;
};

} // namespace

std::string PerCycleRow(const CampaignInfo &info, const per::PerSetting &setting,
                        const CycleRow &row) {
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
        .Add(CsvField(link::FailureText(point.outcome.Why())))
        .Text();
}

std::vector<std::string> PerCycleRows(const PerCampaignResult &result) {
    std::vector<std::string> rows;
    for (const PerPointResult &point : result.points)
        for (const CycleRow &row : point.cycles)
            rows.push_back(PerCycleRow(result.info, point.setting, row));
    return rows;
}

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
