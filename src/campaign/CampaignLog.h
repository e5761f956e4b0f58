#pragma once
// A sweep's results as a table in its page log, printed when it ends: a banner, a title line,
// a header and one row per point, each line led by "@ ", columns aligned, a banner. Figures as
// the PER summary shows them (PerSummary.h); "-" for a setting not known or a
// figure there is none of.
//
// PER sweep, e.g.:
//   @ PER sweep: 2 points, 100 cycles each
//   @ MHz   power  mode    cycles  received  PER      PER min  PER max  verdict
//   @ 2402  7dbm   BLE_1M  100     99012     0.00988  0        0.021    pass
// (the verdict column only with a limit; a "no count" column, the cycles without a count,
// only when a point had such cycles). RX sweep, e.g.:
//   @ RX sweep: 2 channels, 1000 ms each
//   @ MHz   RX count  RSSI dBm  outcome
//   @ 2402  912       -59       ok
//   @ 2404  -         -         adapter call failed   (a reading not taken)

#include "campaign/PerCampaign.h"
#include "campaign/RxSweep.h"
#include "log/LogSink.h"

#include <optional>
#include <string>
#include <vector>

namespace kestran::campaign {

// Each row's cells two blanks apart, each column as wide as its widest cell (the last one
// unpadded).
std::vector<std::string> AlignColumns(const std::vector<std::vector<std::string>> &rows);

void AddPerSweepTable(log::LogSink &log, const PerCampaignResult &result,
                      std::optional<double> maxPer, platform::DecimalSeparator decimalSeparator);

// A sweep's end in the page's log: its table when a point ran, and, when it was stopped,
// "@ PER sweep interrupted after 3 of 8 points" (points that ran every cycle).
void AddPerSweepEnd(log::LogSink &log, const PerCampaignResult &result, size_t plannedPoints,
                    platform::DecimalSeparator decimalSeparator);

void AddRxSweepTable(log::LogSink &log, const RxSweepResult &result);

} // namespace kestran::campaign
