#pragma once
// "PER" without a window, for one setting or a sweep of them: the campaign core runs the
// window's timers; the runner writes the rows as they come, the summary or sweep table after
// the meter lines, and the JSON document at the end.

#include "campaign/PerCampaign.h"
#include "campaign/ResultsJson.h"
#include "cli/Session.h"
#include "cli/campaigns/CampaignOutputs.h"

#include <optional>
#include <string>

namespace kestran::cli {

struct PerRequest {
    campaign::PerKind kind = campaign::PerKind::Run;
    // One point for a run; without a cycle count, until interrupted, on the wall clock.
    campaign::PerPlan plan;
    std::optional<double> maxPer;
    // A run writes the PER cycles table, a sweep the PER points table.
    ResultPaths results;
};

// Stops early, after the cycle under way, when a write fails or an interrupt comes, and
// tells the session so. The outcome is the campaign's failure, if any (an interrupt is none:
// the exit status says it); a figure above the limit, or none with a limit, is a failed
// verdict in the session. Throws commandline::UsageError when the CSV file cannot be opened.
link::Outcome RunPer(Session &session, const PerRequest &request);

} // namespace kestran::cli
