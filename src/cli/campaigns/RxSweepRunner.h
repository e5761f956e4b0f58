#pragma once
// The RF page's RX group across channels without a window: the rows as they come, the table
// after the page's lines, the JSON document at the end.

#include "campaign/RxSweep.h"
#include "cli/Session.h"
#include "cli/campaigns/CampaignOutputs.h"

namespace kestran::cli {

struct RxSweepRequest {
    campaign::RxSweepPlan plan;
    ResultPaths results; // the RX points table and document
};

// The outcome is the failed step that ended the sweep, if any; an interrupt is none (the exit
// status says it). Throws commandline::UsageError when the CSV file cannot be opened.
link::Outcome RunRxSweep(Session &session, const RxSweepRequest &request);

} // namespace kestran::cli
