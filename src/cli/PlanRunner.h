#pragma once
// `kestran-cli plan FILE --serial SN`: a test plan's steps run on one board, each judged
// against its limits and tried again as the plan says, every attempt recorded with the
// board's serial number, and one overall verdict: the exit status.

#include "cli/Session.h"
#include "cli/StepRun.h"
#include "commandline/ExitStatus.h"
#include "plan/Limits.h"
#include "plan/PlanFile.h"
#include "results/RunRecord.h"

#include <string>
#include <vector>

namespace kestran::cli {

struct PreparedPlan {
    plan::Plan plan;
    plan::Limits limits;
    results::PlanTrace trace; // what every record of the plan shares
    std::string text;         // the command as written
    std::vector<Step> steps;  // one per plan step
};

// Reads `words` ("plan FILE --serial SN"), the plan, its limits and every step's command,
// before anything runs. Throws commandline::UsageError: for a bad file the message names the
// file, the line and the reason.
PreparedPlan ReadPlanCommand(Session &session, const std::vector<std::string> &words);

// Runs the plan: its log lines, its steps' records and its own, with the overall verdict.
commandline::RunEnd RunPlan(Session &session, const PreparedPlan &prepared);

} // namespace kestran::cli
