#pragma once
// Each command of a run, or each line of a script, as a run in the results database: what
// it was, where and with what it ran when it begins; how it ended when it is done.

#include "cli/Session.h"
#include "commandline/ExitStatus.h"
#include "link/Outcome.h"
#include "plan/StepVerdict.h"
#include "results/RunRecord.h"

#include <optional>

#include <string>
#include <vector>

namespace kestran::cli {

// `words` is the command's name and its arguments; `text` the command as written; `plan` the
// plan step it is an attempt of, if any.
void BeginRecord(Session &session, const std::vector<std::string> &words, const std::string &text,
                 const results::PlanTrace *plan = nullptr);

struct StepEnding {
    link::Outcome outcome;   // the command's own
    commandline::RunEnd end; // what it alone would exit with
    std::string usageError;  // the message of a value that did not convert
    std::optional<plan::Judgement> judged = std::nullopt; // a plan step's verdict
    std::string limits = {};                              // and the limits it was judged by
    bool marginalFails = false; // the plan's own run, whose plan fails a marginal board
};

void EndRecord(Session &session, const StepEnding &ending);

} // namespace kestran::cli
