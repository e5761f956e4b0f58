/*
 * Turns a test plan file into checked steps, then runs them on one board and reduces their
 * verdicts to one exit status. ReadPlanCommand does the reading and builds every step's action up
 * front, so a mistake in the last step is reported before the first one runs. RunPlan hands
 * plan::RunPlan two adapters over the same session: SessionSteps runs and judges attempts,
 * RunnerEvents logs events and keeps the plan's own record. Both hold references to the
 * PreparedPlan, which must outlive the run. They share one recorder, so the plan's record is set
 * aside while the steps' records are written.
 */
#include "cli/PlanRunner.h"

#include "cli/RunRecording.h"
#include "cli/io/Interrupts.h"
#include "cli/io/ScriptReader.h"
#include "commandline/ArgReader.h"
#include "commandline/UsageError.h"
#include "plan/Judge.h"
#include "plan/PlanCommand.h"
#include "plan/PlanEventJson.h"
#include "plan/PlanFileError.h"
#include "plan/PlanLog.h"
#include "plan/PlanRun.h"
#include "platform/Sha256.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <span>
#include <utility>
#include <variant>

namespace kestran::cli {

namespace {

using plan::Judgement;
using plan::StepVerdict;

// Hashes the text exactly as it was read, so even a changed space in a plan or limits file shows
// as another hash in the trace.
std::string HashOf(const std::string &text) {
    return platform::Sha256Hex(
        std::span(reinterpret_cast<const uint8_t *>(text.data()), text.size()));
}

// A plan's limits file lies beside it, unless its path is absolute.
std::filesystem::path LimitsPath(const std::string &planFile, const std::string &limitsFile) {
    const std::filesystem::path limits(limitsFile);
    // For the plan "plans/soak.plan" and the limits "radio.limits" this gives
    // "plans/radio.limits". A plan named without a folder has an empty parent path, and the limits
    // name is then used as it stands.
    return limits.is_absolute() ? limits : std::filesystem::path(planFile).parent_path() / limits;
}

// Finds both spellings, "--cycles 5" and "--cycles=5". The "=" is part of the prefix so that a
// longer option with the same beginning does not match.
bool HasOption(const std::vector<std::string> &words, std::string_view option) {
    return std::any_of(words.begin(), words.end(), [&](const std::string &word) {
        return word == option || word.starts_with(std::string(option) + "=");
    });
}

// The step's command line as words; what a plan cannot run is refused here.
std::vector<std::string> StepWords(const plan::PlanStep &step, const std::string &file) {
    const std::vector<ScriptLine> lines = ReadScript(step.run);
    // Always throws, so the code after a refused check can rely on what was checked, such as
    // lines.front() below.
    const auto refuse = [&](const std::string &reason) {
        throw plan::PlanFileError(file, step.line, "step " + step.name + ": " + reason);
    };
    if (lines.size() != 1 || lines.front().words.empty())
        refuse("run = is one command");
    const std::vector<std::string> &words = lines.front().words;
    const std::string &name = words.front();
    // Keeps a plan from running another plan inside itself, and the results command from being
    // used as a step.
    if (name == plan::kPlanCommand || name == "results")
        refuse("a plan runs bench commands, not '" + name + "'");
    if ((name == "per" || name == "per-sweep") && HasOption(words, "--max-per"))
        refuse("the PER limit is per-max, in the step or the limits file, not --max-per");
    // Without a cycle count RunCycles goes on until an interrupt or a failed write, and the plan
    // would never reach its next step.
    if (name == "per" && !HasOption(words, "--cycles"))
        refuse("per needs --cycles N in a plan, which must end");
    return words;
}

// Leaves the bench as the command set it for the step's hold ("carrier for ten seconds").
Action Held(Action action, uint32_t holdMs, const std::string &stepName) {
    if (holdMs == 0)
        return action;
    // The command runs first and the hold follows only if it worked; a failed command returns at
    // once with its own outcome. The action is moved in and the name copied, since the closure
    // outlives this call.
    return [action = std::move(action), holdMs, stepName](Session &session) {
        const link::Outcome outcome = action(session);
        if (!outcome.Ok() || session.WaitTimer(holdMs, session.Realtime()))
            return outcome;
        // An interrupted hold turns a command that worked into an interrupted one, so the step
        // does not count as complete. The note ends up in the message that SayInterrupted prints.
        session.NoteCutShort("step " + stepName + " stopped in its hold");
        return link::Outcome::Failed(link::Failure::Interrupted);
    };
}

std::string ItemName(const std::optional<per::ListItem> &item) {
    return item ? item->name : std::string();
}

// Keeps the list in order of first use and without repeats: a sweep of 40 points under one limit
// names that limit once. Empty texts are dropped.
void AddLimit(std::vector<std::string> &limits, std::string text) {
    if (!text.empty() && std::find(limits.begin(), limits.end(), text) == limits.end())
        limits.push_back(std::move(text));
}

// What the attempt measured, against the step's limits; `limits` gets those it was judged by.
Judgement Judge(const PreparedPlan &prepared, const plan::PlanStep &step, const std::string &kind,
                const results::RunRecorder::Measured &measured, const link::Outcome &outcome,
                std::vector<std::string> &limits) {
    // The command's own outcome is the starting point, and each measured point is then combined
    // with it through plan::Worse. A command that measured nothing keeps the outcome's judgement.
    Judgement judged = plan::JudgeOutcome(outcome);
    if (kind == "burn-id") {
        // The step's own setting wins; the limits file decides only when the step says nothing.
        const bool verify = step.idVerify.value_or(prepared.limits.IdVerify());
        AddLimit(limits, verify ? "ID read back as written" : "ID not verified");
        // Only an ID mismatch is forgiven when verification is off. Any other failure of the burn
        // keeps the judgement made from its outcome.
        if (!verify && outcome.Why() == link::Failure::IdMismatch)
            judged = {StepVerdict::Pass, "ID not verified"};
    }
    // Limits are looked up for each point, since they can depend on its channel, power and mode;
    // the step's own limit is then applied over what the limits file gives.
    for (const campaign::PerPointResult &point : measured.perPoints) {
        const plan::PerLimit limit = plan::StepPerLimit(
            step, prepared.limits.PerAt(point.setting.channelMhz, ItemName(point.setting.power),
                                        ItemName(point.setting.mode)));
        AddLimit(limits, plan::PerLimitText(limit));
        judged = plan::Worse(judged, plan::JudgePerPoint(point, limit));
    }
    for (const campaign::RxPoint &point : measured.rxPoints) {
        const plan::RssiLimit rssi =
            plan::StepRssiLimit(step, prepared.limits.RssiAt(point.channelMhz));
        const plan::RxCountLimit count =
            plan::StepRxCountLimit(step, prepared.limits.RxCountAt(point.channelMhz));
        AddLimit(limits, plan::RssiLimitText(rssi));
        AddLimit(limits, plan::RxCountLimitText(count));
        judged = plan::Worse(judged, plan::JudgeRxPoint(point, rssi, count));
    }
    return judged;
}

std::string Joined(const std::vector<std::string> &texts) {
    std::string joined;
    for (const std::string &text : texts)
        joined += (joined.empty() ? "" : "; ") + text;
    return joined;
}

// The plan's steps as the runner runs them: each attempt one of the session's commands,
// recorded with the plan's trace and judged against the step's limits.
class SessionSteps final : public plan::PlanSteps {
public:
    SessionSteps(Session &session, const PreparedPlan &prepared)
        : session_(session), prepared_(prepared) {}

    // Runs one attempt of the step at index, which must be valid in both plan.steps and prepared
    // steps: the two lists run in parallel. An empty result means that there is no verdict to
    // count, because the step gave none or an interrupt came.
    std::optional<plan::AttemptJudged> RunAttempt(size_t index, uint32_t attempt) override {
        const plan::PlanStep &step = prepared_.plan.steps[index];
        const Step &command = prepared_.steps[index];
        std::string limits;
        // RunStep gets the judging as a callback, so that the verdict is made from the recorder's
        // measurements of this very attempt. The callback writes to the local limits by reference
        // and must not be kept after this method returns.
        StepPlan stepPlan{prepared_.trace, [&](Session &session, const link::Outcome &outcome) {
                              std::vector<std::string> applied;
                              const Judgement verdict =
                                  Judge(prepared_, step, command.words.front(),
                                        session.Recorder().Measurements(), outcome, applied);
                              limits = Joined(applied);
                              return StepJudgement{verdict, limits};
                          }};
        // The step's name and attempt number go into this attempt's copy of the trace; the plan's
        // shared trace stays as it was for the next attempt.
        stepPlan.trace.step = step.name;
        stepPlan.trace.attempt = attempt;
        commandline::RunEnd end;
        const std::optional<Judgement> judged = RunStep(session_, command, end, &stepPlan);
        // Stays set once any attempt had a usage error, so a later good attempt does not hide it
        // from the exit status.
        usageError_ = usageError_ || end.usageError;
        // An interrupt during the attempt discards even a judgement already made.
        if (!judged || session_.Interrupted())
            return std::nullopt;
        return plan::AttemptJudged{*judged, limits};
    }
    bool Interrupted() const override { return session_.Interrupted(); }
    bool WriteFailed() const override { return session_.WriteFailed(); }
    // A step's value did not convert, or its file would not open.
    bool UsageError() const { return usageError_; }

private:
    Session &session_;
    const PreparedPlan &prepared_;
    bool usageError_ = false;
};

// What the runner makes of each of the plan's events: its "@" lines in the log, its JSON line
// where --events sends them, and the plan's own record, which keeps the plan's first and last
// lines. Its row is written as the plan begins, so that a plan killed on the way is in the
// board's history, interrupted, as a killed command is.
class RunnerEvents final : public plan::PlanEvents {
public:
    RunnerEvents(Session &session, const PreparedPlan &prepared)
        : session_(session), prepared_(prepared) {}

    // The order of steps here decides which record the log lines land in. At the plan's start the
    // record is opened, the line written and the record then held; at its end the record is
    // resumed before the last line is written. Writing the log first would lose the first line
    // from the record, or put the last one outside it.
    void Take(const plan::PlanEvent &event) override {
        results::RunRecorder &recorder = session_.Recorder();
        const bool began = std::holds_alternative<plan::PlanBegan>(event);
        if (began) {
            BeginRecord(session_, {std::string(plan::kPlanCommand)}, prepared_.text,
                        &prepared_.trace);
            // The plan's record takes the identifier that its steps carry as planRun, which ties
            // them together. Without an open run there is no record to name.
            if (recorder.RunOpen())
                recorder.Context().uuid = prepared_.trace.planRun;
        }
        // The exchange empties held_ as it hands the run back, so a run is resumed at most once.
        if (std::holds_alternative<plan::PlanEnded>(event) && held_)
            recorder.Resume(*std::exchange(held_, std::nullopt));
        plan::WritePlanLog(session_.Log(), event);
        if (Output *events = session_.Events())
            events->Write(plan::PlanEventJsonLine(event));
        // Its steps' runs come and go meanwhile.
        if (began)
            held_ = recorder.Hold();
    }

    // The plan's own record ends with the overall verdict (none: cut short) and `end`.
    void EndRecord(std::optional<StepVerdict> overall, const commandline::RunEnd &end) {
        // Needs the plan's record to be the current one again, so it comes after the run's last
        // event. The write state is read afresh, because that event may itself have failed to be
        // written.
        StepEnding ending;
        ending.end = end;
        ending.end.writeFailed = session_.WriteFailed();
        // Tells the record to treat a marginal verdict as RunPlan does for the exit status.
        ending.marginalFails = !prepared_.plan.marginalPasses;
        if (overall)
            ending.judged =
                Judgement{*overall, *overall == StepVerdict::Pass
                                        ? std::string()
                                        : "plan verdict: " + plan::PlanVerdictText(overall)};
        else
            ending.outcome = link::Outcome::Failed(link::Failure::Interrupted);
        // Qualified because the method's own name hides the free function.
        cli::EndRecord(session_, ending);
    }

private:
    Session &session_;
    const PreparedPlan &prepared_;
    std::optional<results::RunRecorder::HeldRun> held_;
};

// On standard error: the signal, what it cut short, and the steps it left undone.
void SayInterrupted(Session &session, const plan::Plan &plan, const plan::PlanOutcome &outcome) {
    std::string undone = session.CutShort();
    std::string notRun;
    // Lists only steps never attempted. With step A passed, step B stopped in its first attempt
    // and step C untouched, the list is "C"; B is covered by the session's own note.
    for (size_t index = 0; index < outcome.verdicts.size(); ++index)
        if (!outcome.verdicts[index] && outcome.attempts[index] == 0)
            notRun += (notRun.empty() ? "" : ", ") + plan.steps[index].name;
    if (!notRun.empty())
        undone += (undone.empty() ? "" : "; ") + std::string("steps not run: ") + notRun;
    Say(session.StandardError(), std::string("interrupted by ") +
                                     SignalName(session.InterruptSignal()) +
                                     (undone.empty() ? "" : "; " + undone));
}

} // namespace

// Nothing is sent to the board here, but the session's log may be redirected. The words must
// include the command's name, which is skipped when the arguments are read.
PreparedPlan ReadPlanCommand(Session &session, const std::vector<std::string> &words) {
    commandline::ArgReader args(std::string(plan::kPlanCommand),
                                std::vector<std::string>(words.begin() + 1, words.end()));
    const std::optional<std::string> serial = args.Option("--serial");
    const std::optional<std::string> lot = args.Option("--lot");
    const std::string file = args.Positional("FILE");
    args.Finish();
    if (!serial || serial->empty())
        throw commandline::UsageError("plan: give the board's serial number: --serial SN");
    const auto printable = [](const std::string &text) {
        return std::none_of(text.begin(), text.end(), [](char c) {
            // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative,
            // count as below 0x20 and be refused.
            return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        });
    };
    if (!printable(*serial))
        throw commandline::UsageError("plan: a serial number of printable characters");
    if (lot && (lot->empty() || !printable(*lot)))
        throw commandline::UsageError("plan: --lot takes a lot number of printable characters");
    const std::string text = ReadScriptFile(file, "plan");
    PreparedPlan prepared;
    prepared.text = JoinWords(words);
    // Everything wrong in the plan or limits file is thrown as PlanFileError, which knows file and
    // line, and becomes a usage error in one place at the end.
    try {
        prepared.plan = plan::ReadPlan(text, file);
        std::optional<std::string> limitsHash;
        if (!prepared.plan.limitsFile.empty()) {
            const std::string limitsFile = LimitsPath(file, prepared.plan.limitsFile).string();
            const std::string limits = ReadScriptFile(limitsFile, "limits file");
            const station::PageState &pages = session.Station().Pages();
            prepared.limits =
                plan::Limits::Read(limits, limitsFile, {pages.powerNames, pages.rfModeNames});
            const std::string &profile = session.Station().Profile().file_name;
            // Limits that name no profile fit every station. The mismatch belongs to no one line,
            // so 0 is passed for it.
            if (!prepared.limits.Profile().empty() && prepared.limits.Profile() != profile)
                throw plan::PlanFileError(limitsFile, 0,
                                          "limits for the profile " + prepared.limits.Profile() +
                                              ", not for " +
                                              (profile.empty() ? "no profile" : profile));
            limitsHash = HashOf(limits);
        }
        const std::string fileName = std::filesystem::path(file).filename().string();
        // The step and attempt are left out here, since they differ for each record; RunAttempt
        // fills them in. The identifier is new for each plan command, so two runs of the same plan
        // stay apart.
        prepared.trace = {.serial = *serial,
                          .plan = prepared.plan.name.empty() ? fileName : prepared.plan.name,
                          .planFile = fileName,
                          .planSha256 = HashOf(text),
                          .limitsSha256 = limitsHash,
                          .planRun = results::NewRunUuid(),
                          .lot = lot.value_or("")};
        for (const plan::PlanStep &step : prepared.plan.steps) {
            const std::vector<std::string> stepWords = StepWords(step, file);
            Action action;
            try {
                action = ReadCommand(session, stepWords);
            } catch (const commandline::UsageError &error) {
                // Thrown from the inner handler, this still reaches the outer one, so a bad option
                // in a step is reported with the plan's file and the step's line.
                throw plan::PlanFileError(file, step.line,
                                          "step " + step.name + ": " + error.Message());
            }
            // Standard output then carries the CSV alone.
            if (WritesCsvToStandardOutput(stepWords))
                session.Log().SendTo(session.StandardError());
            // Pushed in the order of plan.steps, one for each, which RunAttempt's shared index
            // depends on.
            prepared.steps.push_back({std::string(), JoinWords(stepWords),
                                      Held(std::move(action), step.holdMs, step.name), stepWords});
        }
    } catch (const plan::PlanFileError &error) {
        throw commandline::UsageError(error.what());
    }
    return prepared;
}

commandline::RunEnd RunPlan(Session &session, const PreparedPlan &prepared) {
    SessionSteps steps(session, prepared);
    RunnerEvents events(session, prepared);
    std::vector<std::string> commands;
    for (const Step &step : prepared.steps)
        commands.push_back(step.text);
    // The steps and events objects are used during this call and again after it, for the usage
    // error and the closing record.
    const plan::PlanOutcome outcome =
        plan::RunPlan(prepared.plan, commands,
                      {.plan = prepared.trace.plan,
                       .serial = prepared.trace.serial,
                       .operatorName = session.Options().operatorName},
                      steps, events);
    commandline::RunEnd end;
    end.usageError = steps.UsageError();
    end.writeFailed = session.WriteFailed();
    // No verdict means that the plan was cut short. The signal is then taken from the session, and
    // is 0 when a failed write was the cause.
    if (!outcome.verdict) {
        // Or a failed write stopped it, which its status says.
        end.interruptSignal = session.InterruptSignal();
        if (session.Interrupted())
            SayInterrupted(session, prepared.plan, outcome);
    } else {
        // Fail sets commandFailed, Marginal does so unless the plan lets marginal pass, and Error
        // sets benchError instead. Pass sets neither.
        end.commandFailed =
            *outcome.verdict == StepVerdict::Fail ||
            (*outcome.verdict == StepVerdict::Marginal && !prepared.plan.marginalPasses);
        end.benchError = *outcome.verdict == StepVerdict::Error;
    }
    // Comes last so that the plan's record is closed with the same end that gives the exit status.
    events.EndRecord(outcome.verdict, end);
    return end;
}

} // namespace kestran::cli
