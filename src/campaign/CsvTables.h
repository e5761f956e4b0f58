#pragma once
// The CSV tables of the campaigns, one per kind of run; the first line names the columns.
//
// Every table begins with these columns:
//   time         wall clock when the row's figures were taken, ISO 8601 UTC to the
//                millisecond ("2025-03-01T09:05:07.042Z")
//   elapsed_s    bench clock seconds from the campaign's beginning to then, three decimals
//                (simulated time on the simulated bench)
//   profile      the chip profile's file name
// The PER tables go on with the setting the boards had (PerPointResult::setting), each empty
// where it is not known:
//   channel_mhz, power, mode (the power and mode names as the profile lists them)
// and then:
//   PER cycles, one row per complete cycle (a PER run; the window's PER chart):
//     cycle, received, per, outcome ("ok", or "no count" when the count could not be read:
//     received and per are empty then)
//   PER points, one row per setting of a sweep, taken when the point ended:
//     cycles, packets_sent, packets_received, per, per_mean, per_min, per_max, duration_s,
//     cycles_without_count (PerSummary.h defines each; the PER figures are empty without a
//     complete cycle with a count)
// The RX table goes on with:
//   RX points, one row per channel of an RX sweep:
//     channel_mhz, rx_count, rssi_dbm, outcome ("ok", or the failure of the point's step;
//     a reading not taken is empty)
// Every table ends with these columns, so that a reader of the earlier columns reads on:
//   adapter      where the figures came from ("simulated bench", with its faults; the
//                adapter library; CampaignInfo::adapter)
//   version      the Kestran that wrote them
// Numbers are written the same whatever the operator's locale: '.' before decimals, PER
// figures exactly (the shortest text that reads back as the value). Every cell is CsvField's.

#include "campaign/PerCampaign.h"
#include "campaign/RxSweep.h"

#include <string>
#include <string_view>
#include <vector>

namespace kestran::campaign {

inline constexpr std::string_view kPerCycleHeader =
    "time,elapsed_s,profile,channel_mhz,power,mode,cycle,received,per,outcome,adapter,version";
inline constexpr std::string_view kPerPointHeader =
    "time,elapsed_s,profile,channel_mhz,power,mode,cycles,packets_sent,packets_received,per,"
    "per_mean,per_min,per_max,duration_s,cycles_without_count,adapter,version";
inline constexpr std::string_view kRxPointHeader =
    "time,elapsed_s,profile,channel_mhz,rx_count,rssi_dbm,outcome,adapter,version";

// `text` as one cell of every CSV the programs write: UTF-8, as the JSON (a byte that is not is
// read as Windows-1252); after a single quote when a spreadsheet would take it for a formula
// (it begins with '=', '+', '-', '@', a tab or a carriage return, and is not a negative number
// such as "-59"); quoted when it holds a comma, a quote or a line break, quotes doubled.
std::string CsvField(std::string_view text);

std::string PerCycleRow(const CampaignInfo &info, const per::PerSetting &setting,
                        const CycleRow &row);
std::string PerPointRow(const CampaignInfo &info, const PerPointResult &point);
std::string RxPointRow(const CampaignInfo &info, const RxPoint &point);

// Every row of a result, for saving it whole (WriteCsv).
std::vector<std::string> PerCycleRows(const PerCampaignResult &result);
std::vector<std::string> PerPointRows(const PerCampaignResult &result);
std::vector<std::string> RxPointRows(const RxSweepResult &result);

} // namespace kestran::campaign
