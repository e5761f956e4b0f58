#pragma once
// A campaign as one JSON document, for scripts. The same names and numbers as the CSV tables
// (CsvTables.h); a figure or setting that is not there is null.
//
// PER run or sweep:
// {
//   "kind": "per-run" or "per-sweep",
//   "profile": "kr2401.ini",
//   "adapter": "simulated bench", "version": "2.1.0",   (CsvTables.h)
//   "started": "2025-03-01T09:05:07.042Z",
//   "outcome": "ok", "interrupted", or the failure that ended it ("no PER TX board", ...),
//   "settings": {"cycles_per_point": 100 or null (until interrupted),
//                "max_per": 0.05 or null},
//   "verdict": "pass", "fail", "no figure" or "incomplete"  (only with max_per; the worst
//              point's)
//   "points": [                                        (one for a run)
//     {
//       "channel_mhz": 2402, "power": "7dbm", "mode": "BLE_1M",   (null: not known)
//       "time": "...", "elapsed_s": 190.312,                       (when the point ended)
//       "summary": {"cycles": 100, "packets_sent": 100000, "packets_received": 99012,
//                   "per": 0.00988, "per_mean": 0.00988, "per_min": 0, "per_max": 0.021,
//                   "duration_s": 190.312, "cycles_without_count": 0,
//                   "verdict": "pass" (only with max_per)},
//       "cycles": [                                   (only when asked for)
//         {"cycle": 1, "time": "...", "elapsed_s": 3.305, "received": 998, "per": 0.002},
//         {"cycle": 2, ..., "received": null, "per": null},   (no count: not read)
//         ...
//       ]
//     }, ...
//   ]
// }
//
// RX sweep:
// {
//   "kind": "rx-sweep", "profile": ..., "adapter": ..., "version": ..., "started": ..., "outcome":
//   ..., "settings": {"listen_ms": 1000}, "points": [
//     {"channel_mhz": 2402, "time": "...", "elapsed_s": 1.012, "rx_count": 912,
//      "rssi_dbm": -59, "outcome": "ok"}, ...        (a reading not taken is null)
//   ]
// }

#include "campaign/Json.h"
#include "campaign/PerCampaign.h"
#include "campaign/RxSweep.h"

#include <functional>
#include <optional>
#include <string>

namespace kestran::campaign {

enum class PerKind { Run, Sweep };

// Writes members of its own into the document's object, after "outcome" (a stored run's
// record adds its context).
using ExtraMembers = std::function<void(JsonWriter &json)>;

// The document into `json`, which is then finished.
void WritePerJson(JsonWriter &json, const PerCampaignResult &result, PerKind kind,
                  std::optional<double> maxPer, const ExtraMembers &extra = {});
void WriteRxSweepJson(JsonWriter &json, const RxSweepResult &result,
                      const ExtraMembers &extra = {});

// The document as one text.
std::string PerJson(const PerCampaignResult &result, PerKind kind, std::optional<double> maxPer,
                    const ExtraMembers &extra = {});
std::string RxSweepJson(const RxSweepResult &result, const ExtraMembers &extra = {});

} // namespace kestran::campaign
