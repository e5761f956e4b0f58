#pragma once
// What a PER run's complete cycles add up to, its verdict against a limit, and the same
// figures as the log and the window show them.
//
// Figures, over the complete cycles with a count only (a cycle is complete when its count
// settled, or when the meter ended it without one; one cut short by an interrupt counts
// nowhere):
//   cycles            the number of complete cycles with a count
//   packets sent      cycles x 1000, the nominal burst: the boards report no sent count
//   packets received  the sum of the settled counts, as read (a count may be off the nominal
//                     burst either way; it is not clamped)
//   PER               (packets sent - packets received) / packets sent
//   PER mean          the mean of the cycles' PER, (1000 - count) / 1000 each; with every
//                     cycle on the same nominal burst it equals PER but for rounding
//   PER min, max      the lowest and highest of the cycles' PER
//   duration          bench clock time from the beginning (of the run, its PER start
//                     included; of a later sweep point, the end of the point before) to the
//                     tick at which the last complete cycle ended; 0 without one
//   cycles without a count   complete cycles whose count could not be read (a board that
//                     did not answer): not measurements, so in none of the figures above
// Without a complete cycle with a count there is no PER figure.

#include "campaign/WallClock.h"
#include "log/LogSink.h"
#include "platform/NumberFormat.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestran::campaign {

// One complete cycle of a PER run.
struct CycleRow {
    uint32_t cycle = 0;              // 1, 2, ... within its run or sweep point
    WallTime time{};                 // when its count settled, or the cycle ended without
    uint64_t elapsedMs = 0;          // bench clock from the campaign's beginning to that tick
    std::optional<int32_t> received; // the settled count; none when it could not be read
    std::optional<double> per;       // per::PacketErrorRate(received); none without a count
};

struct PerFigures {
    double overall = 0;
    double mean = 0;
    double min = 0;
    double max = 0;
};

struct PerSummary {
    uint32_t cycles = 0; // with a count
    uint64_t packetsSent = 0;
    int64_t packetsReceived = 0;
    std::optional<PerFigures> per; // none without a complete cycle with a count
    uint64_t durationMs = 0;
    uint32_t cyclesWithoutCount = 0;

    // Every complete cycle, with a count or without.
    uint32_t CyclesRun() const { return cycles + cyclesWithoutCount; }
};

// Adds up cycles as they come: a run of any length keeps its figures, not its rows.
class CycleTally {
public:
    void Add(const CycleRow &row);
    PerSummary Summary(uint64_t durationMs) const;

private:
    PerSummary counts_;
    double perMin_ = 0;
    double perMax_ = 0;
};

PerSummary Summarize(std::span<const CycleRow> cycles, uint64_t durationMs);

enum class Verdict {
    Pass,       // PER at most the limit, every cycle counted
    Fail,       // PER above the limit
    NoFigure,   // no complete cycle with a count: nothing passed
    Incomplete, // PER at most the limit, but over fewer cycles than ran: not a pass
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
// complete cycle), duration (in seconds, "12.5 s"); when some cycles had no count, cycles
// without a count; with a limit, then verdict ("pass, PER at most 0.05", "fail, PER above
// 0.05", "no figure", "incomplete, PER at most 0.05 over 17 of 20 cycles").
std::vector<SummaryField> SummaryFields(const PerSummary &summary, std::optional<double> maxPer,
                                        platform::DecimalSeparator decimalSeparator);

// The fields as a block in the PER log, after its meter lines: a banner, "@ PER summary",
// "@ summary <label>:<value>" for each field, a banner. The prefix keeps a summary line from
// ever reading as one of the meter's ("@ PER:0.002" is the meter's, "@ summary PER:0.002"
// the summary's).
inline constexpr std::string_view kSummaryLinePrefix = "@ summary ";
void AddSummaryBlock(log::LogSink &log, const PerSummary &summary, std::optional<double> maxPer,
                     platform::DecimalSeparator decimalSeparator);

// A PER figure for the operator: rounded to 6 significant digits, no exponent.
std::string PerText(double per, platform::DecimalSeparator decimalSeparator);

} // namespace kestran::campaign
