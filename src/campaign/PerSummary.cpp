/*
 * Turns cycle rows into figures, a verdict and text for the operator. CycleTally keeps only counts
 * and extremes as rows come in; its Summary derives the packets sent and the PER on a copy, so it
 * can be called at any point of a run. Judge weighs those figures against a limit, and
 * SummaryFields words both for AddSummaryBlock to log.
 */
#include "campaign/PerSummary.h"

#include "log/LogBlocks.h"
#include "platform/NumberFormat.h"
#include "protocol/CommandBlock.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace kestran::campaign {

void CycleTally::Add(const CycleRow &row) {
    if (!row.received || !row.per) {
        ++counts_.cyclesWithoutCount;
        return;
    }
    const double per = *row.per;
    // The first counted cycle sets both extremes, as the initial 0 would otherwise stay the
    // minimum of any positive PERs. This has to come before the cycle count goes up.
    perMin_ = counts_.cycles == 0 ? per : std::min(perMin_, per);
    perMax_ = counts_.cycles == 0 ? per : std::max(perMax_, per);
    ++counts_.cycles;
    counts_.packetsReceived += *row.received;
}

PerSummary CycleTally::Summary(uint64_t durationMs) const {
    PerSummary summary = counts_;
    summary.durationMs = durationMs;
    // Leaves before the division by the packets sent, which would be zero. The duration and the
    // cycles without a count are filled in all the same.
    if (summary.cycles == 0)
        return summary;
    summary.packetsSent = uint64_t{summary.cycles} * protocol::kBurstPackets;
    // Two cycles with 990 and 1000 received give (2000 - 1990) / 2000 = 0.005. A single count of
    // 1001 gives -0.001, which is kept as it is.
    const auto sent = static_cast<double>(summary.packetsSent);
    // Every cycle sends the same burst, so the mean of the cycles' PERs is the overall PER;
    // worked out from the whole counts, it is the same number, written the same everywhere,
    // not one that summing rounded PERs moved in its last digit.
    const double overall = (sent - static_cast<double>(summary.packetsReceived)) / sent;
    summary.per = PerFigures{.overall = overall, .mean = overall, .min = perMin_, .max = perMax_};
    return summary;
}

PerSummary Summarize(std::span<const CycleRow> cycles, uint64_t durationMs) {
    CycleTally tally;
    for (const CycleRow &row : cycles)
        tally.Add(row);
    return tally.Summary(durationMs);
}

Verdict Judge(const PerSummary &summary, double maxPer) {
    if (!summary.per)
        return Verdict::NoFigure;
    // A PER exactly at the limit is not a failure. This test comes before the one for missing
    // counts, so a PER above the limit is Fail even when some cycles had no count.
    if (summary.per->overall > maxPer)
        return Verdict::Fail;
    return summary.cyclesWithoutCount > 0 ? Verdict::Incomplete : Verdict::Pass;
}

std::string_view VerdictName(Verdict verdict) {
    switch (verdict) {
    case Verdict::Pass:
        return "pass";
    case Verdict::Fail:
        return "fail";
    case Verdict::NoFigure:
        return "no figure";
    case Verdict::Incomplete:
        return "incomplete";
    }
    // Reached only with a value outside the enumeration.
    return "?";
}

std::string PerText(double per, platform::DecimalSeparator decimalSeparator) {
    char rounded[32];
    // One digit before the point and five after make six significant ones: 0.0123456789 becomes
    // 1.23457e-02 and reads back as 0.0123457. Both calls use the same locale's decimal point, so
    // the text is read back whole.
    std::snprintf(rounded, sizeof rounded, "%.5e", per);
    return platform::GeneralFloatText(std::strtod(rounded, nullptr), decimalSeparator);
}

std::vector<SummaryField> SummaryFields(const PerSummary &summary, std::optional<double> maxPer,
                                        platform::DecimalSeparator decimalSeparator) {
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
        {"duration", platform::GeneralFloatText(static_cast<double>(summary.durationMs) / 1000.0,
                                                decimalSeparator) +
                         " s"},
    };
    if (summary.cyclesWithoutCount > 0)
        fields.push_back(
            {"cycles without a count", platform::DecimalText(summary.cyclesWithoutCount)});
    if (maxPer) {
        const Verdict verdict = Judge(summary, *maxPer);
        std::string value(VerdictName(verdict));
        // Without a figure nothing was compared, so the limit is not mentioned.
        if (verdict != Verdict::NoFigure)
            value += std::string(verdict == Verdict::Fail ? ", PER above " : ", PER at most ") +
                     PerText(*maxPer, decimalSeparator);
        if (verdict == Verdict::Incomplete)
            value += " over " + platform::DecimalText(summary.cycles) + " of " +
                     platform::DecimalText(summary.CyclesRun()) + " cycles";
        fields.push_back({"verdict", value});
    }
    return fields;
}

// Logs exactly what SummaryFields returns, so the verdict line appears only when a limit is given.
void AddSummaryBlock(log::LogSink &log, const PerSummary &summary, std::optional<double> maxPer,
                     platform::DecimalSeparator decimalSeparator) {
    log::AddBanner(log);
    log.Append("@ PER summary");
    for (const SummaryField &field : SummaryFields(summary, maxPer, decimalSeparator))
        log.Append(std::string(kSummaryLinePrefix) + field.label + ":" + field.value);
    log::AddBanner(log);
}

} // namespace kestran::campaign
