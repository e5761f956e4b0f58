#pragma once
// Stored runs as the runner prints them: a list, one run in full, two runs' PER side by side.
// Stored texts are shown printable (platform/PrintableText.h), each on its own line.

#include "results/store/RunQueries.h"

#include <optional>
#include <string>
#include <vector>

namespace kestran::results {

// The verdict a run is listed with: a plan's or its step's, else the command's own; none
// without a limit.
std::optional<std::string> ListedVerdict(const RunListing &run);

// A header, then a line a run: number, start, outcome, verdict, PER, adapter, profile,
// command. `withStation` (runs of several stations) adds the station after the number; a
// test plan's run in the list, its serial and step after the start.
std::vector<std::string> RunListLines(const std::vector<RunListing> &runs,
                                      bool withStation = false);

// The record, then its measurements as tables.
std::vector<std::string> RunRecordLines(const StoredRun &run);
// RunRecordLines, then its log lines.
std::vector<std::string> RunShowLines(const StoredRun &run);

// The PER of each point of two PER runs or sweeps, side by side, points matched by their
// setting. Throws ExportError when either run has no PER point.
std::vector<std::string> CompareLines(const StoredRun &first, const StoredRun &second);

} // namespace kestran::results
