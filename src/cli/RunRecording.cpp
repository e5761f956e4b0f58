#include "cli/RunRecording.h"
#include "commandline/ExitStatus.h"

#include "commandline/ArgReader.h"
#include "plan/PlanCommand.h"
#include "platform/Sha256.h"
#include "platform/Version.h"
#include "station/Commands.h"

namespace kestran::cli {

namespace {

// The boards a command reaches (`argument`: the ID board's, for an ID burn).
std::string BoardsOf(const std::string &name, const std::string &argument) {
    if (name == plan::kPlanCommand)
        return ""; // its steps' runs say which boards each reached
    return station::BoardsOf(name, argument);
}

// Why a run that did not pass ended so: its verdict, the failed write, the command's failure.
std::string Why(Session &session, const StepEnding &ending) {
    if (ending.judged && !ending.end.writeFailed && ending.end.interruptSignal == 0)
        return ending.judged->why;
    if (ending.end.usageError)
        return ending.usageError;
    if (ending.end.writeFailed) {
        const std::vector<std::string> failures = session.WriteFailures();
        return failures.empty() ? "a write failed" : failures.front();
    }
    if (ending.end.interruptSignal != 0)
        return session.CutShort();
    if (!ending.outcome.Ok())
        return std::string(link::FailureText(ending.outcome.Why()));
    const results::RunRecorder &recorder = session.Recorder();
    const std::optional<double> &maxPer = recorder.Context().maxPer;
    if (maxPer && recorder.Verdict() == campaign::Verdict::Fail)
        return "PER above " + campaign::PerText(*maxPer, '.');
    return "no PER figure: no complete cycle";
}

// A plan's step fails on its verdict, not on its command's failure alone: a bench error is a
// failed run too, a reading at the edge of its limit (marginal) is not, unless its plan fails a
// marginal board.
results::RunOutcome OutcomeOf(const StepEnding &ending) {
    const commandline::RunEnd &end = ending.end;
    if (end.writeFailed)
        return results::RunOutcome::WriteFailed;
    if (ending.judged && end.interruptSignal == 0) {
        const plan::StepVerdict verdict = ending.judged->verdict;
        const bool failed = verdict >= plan::StepVerdict::Error ||
                            (verdict == plan::StepVerdict::Marginal && ending.marginalFails);
        return failed ? results::RunOutcome::Failed : results::RunOutcome::Passed;
    }
    if (end.usageError || end.commandFailed)
        return results::RunOutcome::Failed;
    if (end.interruptSignal != 0)
        return results::RunOutcome::Interrupted;
    return results::RunOutcome::Passed;
}

// What the run alone would exit with; a plan's step or plan by its verdict, as `plan` exits.
int StatusOf(const StepEnding &ending) {
    const commandline::RunEnd &end = ending.end;
    if (!ending.judged || end.writeFailed || end.usageError || end.interruptSignal != 0)
        return commandline::ExitStatus(end);
    switch (ending.judged->verdict) {
    case plan::StepVerdict::Pass:
        return commandline::kExitOk;
    case plan::StepVerdict::Marginal:
        break;
    case plan::StepVerdict::Error:
        return commandline::kExitBenchError;
    case plan::StepVerdict::Fail:
        return commandline::kExitFailure;
    }
    return commandline::ExitStatus(end); // marginal: as the plan says
}

} // namespace

void BeginRecord(Session &session, const std::vector<std::string> &words, const std::string &text,
                 const results::PlanTrace *plan) {
    results::RunRecorder &recorder = session.Recorder();
    if (!recorder.Recording())
        return;
    const station::Station &station = session.Station();
    const std::string &profile = station.Profile().file_name;
    std::optional<std::string> hash;
    if (!profile.empty())
        hash = platform::FileSha256(session.Options().configFolder / profile);
    const size_t at = !words.empty() && words.front() == commandline::kEndOfOptions ? 1 : 0;
    const std::string name = words.size() > at ? words[at] : "";
    const std::string argument = words.size() > at + 1 ? words[at + 1] : "";
    recorder.Begin({.uuid = results::NewRunUuid(),
                    .command = text,
                    .kind = name,
                    .started = std::chrono::system_clock::now(),
                    .version = std::string(platform::Version()),
                    .station = session.Options().station,
                    .operatorName = session.Options().operatorName,
                    .adapter = session.AdapterText(),
                    .simulated = station.Adapter().Simulated() != nullptr,
                    .profile = profile,
                    .profileSha256 = hash,
                    .boards = BoardsOf(name, argument),
                    .perBoards = session.Per().BoardsSetting()});
    if (plan != nullptr)
        recorder.Context().plan = *plan;
}

void EndRecord(Session &session, const StepEnding &ending) {
    results::RunRecorder &recorder = session.Recorder();
    if (!recorder.RunOpen())
        return;
    const results::RunOutcome outcome = OutcomeOf(ending);
    const bool judgedPass = ending.judged && ending.judged->verdict == plan::StepVerdict::Pass;
    recorder.End(
        {.ended = std::chrono::system_clock::now(),
         .outcome = outcome,
         .why = outcome == results::RunOutcome::Passed && (!ending.judged || judgedPass)
                    ? std::string()
                    : Why(session, ending),
         .failure = ending.outcome.Why(),
         .exitStatus = StatusOf(ending),
         .stepVerdict = ending.judged ? std::optional(ending.judged->verdict) : std::nullopt,
         .limits = ending.limits});
}

} // namespace kestran::cli
