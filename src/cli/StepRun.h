#pragma once
// One command of a run, a script line or a plan step's attempt: read before anything runs,
// then run and recorded.

#include "cli/Session.h"
#include "cli/commands/Commands.h"
#include "commandline/ExitStatus.h"
#include "plan/StepVerdict.h"
#include "results/RunRecord.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kestran::cli {

struct Step {
    std::string where; // "FILE:LINE: " for a script line, empty otherwise
    std::string text;  // the command as written, for messages
    Action action;
    std::vector<std::string> words; // its name and arguments
};

// A plan step's attempt judged, with the limits that applied, as its record gives them.
struct StepJudgement {
    plan::Judgement judged;
    std::string limits;
};

// What a plan adds to a step's run: the record's trace, and the judging of what it measured.
struct StepPlan {
    results::PlanTrace trace;
    std::function<StepJudgement(Session &, const link::Outcome &)> judge;
};

// Every message on standard error: the program's name first, control bytes escaped.
void Say(Output &err, const std::string &message);
// Says `message` and how to get help; returns the usage error's status.
int ReportUsage(Output &err, const std::string &message);

std::string JoinWords(const std::vector<std::string> &words);

// Runs `step` into `end`: a usage error (a value that does not convert, a CSV file that
// cannot be opened) or the command's own outcome. With `plan`, returns its judgement: an
// error for a usage error, none when the step was interrupted.
std::optional<plan::Judgement> RunStep(Session &session, const Step &step, commandline::RunEnd &end,
                                       const StepPlan *plan = nullptr);

} // namespace kestran::cli
