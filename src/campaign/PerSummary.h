#pragma once
// What a PER run's complete cycles add up to, its verdict against a limit, and the same
// figures as the log and the window show them.
//
// Figures, over the complete cycles only (a cycle is complete when its count settled; one cut
// short by an interrupt counts nowhere):
//   cycles            the number of complete cycles
//   packets sent      cycles x 1000, the nominal burst: the boards report no sent count
//   packets received  the sum of the settled counts, as read (a count may be off the nominal
//                     burst either way; it is not clamped)
//   PER               (packets sent - packets received) / packets sent
//   PER mean          the mean of the cycles' PER, (1000 - count) / 1000 each; with every
//                     cycle on the same nominal burst it equals PER but for rounding
//   PER min, max      the lowest and highest of the cycles' PER
//   duration          bench clock time from the beginning (of the run, its PER start
//                     included; of a later sweep point, the end of the point before) to the
//                     tick at which the last complete cycle settled; 0 without one
// Without a complete cycle there is no PER figure.

#include "campaign/WallClock.h"
#include "log/LogSink.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kestran::campaign {

// One complete cycle of a PER run.
struct CycleRow {
    uint32_t cycle = 0;     // 1, 2, ... within its run or sweep point
    WallTime time{};        // when its count settled
    uint32_t elapsedMs = 0; // bench clock from the campaign's beginning to that tick
    int32_t received = 0;   // the settled count
    double per = 0;         // per::PacketErrorRate(received)
};

struct PerFigures {
    double overall = 0;
    double mean = 0;
    double min = 0;
    double max = 0;
};

struct PerSummary {
    uint32_t cycles = 0;
    uint64_t packetsSent = 0;
    int64_t packetsReceived = 0;
    std::optional<PerFigures> per; // none without a complete cycle
    uint32_t durationMs = 0;
};

PerSummary Summarize(std::span<const CycleRow> cycles, uint32_t durationMs);

enum class Verdict {
    Pass,     // PER at most the limit
    Fail,     // PER above the limit
    NoFigure, // no complete cycle: nothing passed
};

Verdict Judge(const PerSummary &summary, double maxPer);
// "pass", "fail" or "no figure".
std::string_view VerdictName(Verdict verdict);

// A figure as the window's summary label and the log show it: its label and its value, PER
// figures to 6 significant digits with the operator's decimal separator.
struct SummaryField {
    std::string label;
    std::string value;
    bool operator==(const SummaryField &) const = default;
};

// cycles, packets sent, packets received, PER, PER mean, PER min, PER max ("none" without a
// complete cycle), duration (in seconds, "12.5 s"); with a limit, then verdict ("pass, PER at
// most 0.05", "fail, PER above 0.05", "no figure").
std::vector<SummaryField> SummaryFields(const PerSummary &summary, std::optional<double> maxPer,
                                        char decimalSeparator);

// The fields as a block in the PER log, after its meter lines: a banner, "@ PER summary",
// "@ <label>:<value>" for each field, a banner.
void AddSummaryBlock(log::LogSink &log, const PerSummary &summary, std::optional<double> maxPer,
                     char decimalSeparator);

// A PER figure for the operator: rounded to 6 significant digits, no exponent.
std::string PerText(double per, char decimalSeparator);

} // namespace kestran::campaign
