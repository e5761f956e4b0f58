#pragma once
// Reading the lab's server: the runs of every station that match a filter, newest first. A
// board's serial gives its history across the stations that tested it.

#include "results/server/ServerTarget.h"
#include "results/store/RunQueries.h"

#include <vector>

namespace kestran::results {

// The runs `filter` picks, by their start, newest first; each with its station and its number
// there. Creates the server's tables, or brings them up to date, as a send would. Throws
// StoreError.
std::vector<RunListing> ListServerRuns(const ServerTarget &target, const RunFilter &filter);

} // namespace kestran::results
