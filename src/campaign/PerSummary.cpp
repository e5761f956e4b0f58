#include "campaign/PerSummary.h"

#include "log/LogBlocks.h"
#include "platform/NumberFormat.h"
#include "protocol/CommandBlock.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace kestran::campaign {

PerSummary Summarize(std::span<const CycleRow> cycles, uint32_t durationMs) {
    PerSummary summary;
    summary.durationMs = durationMs;
    summary.cycles = static_cast<uint32_t>(cycles.size());
    if (cycles.empty())
        return summary;
    summary.packetsSent = uint64_t{summary.cycles} * protocol::kBurstPackets;
    PerFigures figures{.min = cycles.front().per, .max = cycles.front().per};
    double perSum = 0;
    for (const CycleRow &row : cycles) {
        summary.packetsReceived += row.received;
        perSum += row.per;
        figures.min = std::min(figures.min, row.per);
        figures.max = std::max(figures.max, row.per);
    }
    const auto sent = static_cast<double>(summary.packetsSent);
    figures.overall = (sent - static_cast<double>(summary.packetsReceived)) / sent;
    figures.mean = perSum / static_cast<double>(cycles.size());
    summary.per = figures;
    return summary;
}

Verdict Judge(const PerSummary &summary, double maxPer) {
    if (!summary.per)
        return Verdict::NoFigure;
    return summary.per->overall <= maxPer ? Verdict::Pass : Verdict::Fail;
}

std::string_view VerdictName(Verdict verdict) {
    switch (verdict) {
    case Verdict::Pass:
        return "pass";
    case Verdict::Fail:
        return "fail";
    case Verdict::NoFigure:
        return "no figure";
    }
    return "?";
}

std::string PerText(double per, char decimalSeparator) {
    char rounded[32];
    std::snprintf(rounded, sizeof rounded, "%.5e", per);
    return platform::GeneralFloatText(std::strtod(rounded, nullptr), decimalSeparator);
}

std::vector<SummaryField> SummaryFields(const PerSummary &summary, std::optional<double> maxPer,
                                        char decimalSeparator) {
    const auto figure = [&](double PerFigures::*which) {
        return summary.per ? PerText((*summary.per).*which, decimalSeparator) : "none";
    };
    std::vector<SummaryField> fields = {
        {"cycles", platform::DecimalText(summary.cycles)},
        {"packets sent", platform::DecimalText(static_cast<int64_t>(summary.packetsSent))},
        {"packets received", platform::DecimalText(summary.packetsReceived)},
        {"PER", figure(&PerFigures::overall)},
        {"PER mean", figure(&PerFigures::mean)},
        {"PER min", figure(&PerFigures::min)},
        {"PER max", figure(&PerFigures::max)},
        {"duration",
         platform::GeneralFloatText(summary.durationMs / 1000.0, decimalSeparator) + " s"},
    };
    if (maxPer) {
        const Verdict verdict = Judge(summary, *maxPer);
        std::string value(VerdictName(verdict));
        if (verdict != Verdict::NoFigure)
            value += std::string(verdict == Verdict::Pass ? ", PER at most " : ", PER above ") +
                     PerText(*maxPer, decimalSeparator);
        fields.push_back({"verdict", value});
    }
    return fields;
}

void AddSummaryBlock(log::LogSink &log, const PerSummary &summary, std::optional<double> maxPer,
                     char decimalSeparator) {
    log::AddBanner(log);
    log.Append("@ PER summary");
    for (const SummaryField &field : SummaryFields(summary, maxPer, decimalSeparator))
        log.Append("@ " + field.label + ":" + field.value);
    log::AddBanner(log);
}

} // namespace kestran::campaign
