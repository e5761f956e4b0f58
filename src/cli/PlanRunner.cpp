#include "cli/PlanRunner.h"
#include "commandline/ExitStatus.h"

#include "cli/RunRecording.h"
#include "cli/io/Interrupts.h"
#include "cli/io/ScriptReader.h"
#include "commandline/ArgReader.h"
#include "commandline/UsageError.h"
#include "plan/Judge.h"
#include "plan/PlanFileError.h"
#include "platform/Sha256.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>

namespace kestran::cli {

namespace {

using plan::Judgement;
using plan::StepVerdict;

std::string HashOf(const std::string &text) {
    return platform::Sha256Hex(
        std::span(reinterpret_cast<const uint8_t *>(text.data()), text.size()));
}

// A plan's limits file lies beside it, unless its path is absolute.
std::filesystem::path LimitsPath(const std::string &planFile, const std::string &limitsFile) {
    const std::filesystem::path limits(limitsFile);
    return limits.is_absolute() ? limits : std::filesystem::path(planFile).parent_path() / limits;
}

bool HasOption(const std::vector<std::string> &words, std::string_view option) {
    return std::any_of(words.begin(), words.end(), [&](const std::string &word) {
        return word == option || word.starts_with(std::string(option) + "=");
    });
}

// The step's command line as words; what a plan cannot run is refused here.
std::vector<std::string> StepWords(const plan::PlanStep &step, const std::string &file) {
    const std::vector<ScriptLine> lines = ReadScript(step.run);
    const auto refuse = [&](const std::string &reason) {
        throw plan::PlanFileError(file, step.line, "step " + step.name + ": " + reason);
    };
    if (lines.size() != 1 || lines.front().words.empty())
        refuse("run = is one command");
    const std::vector<std::string> &words = lines.front().words;
    const std::string &name = words.front();
    if (name == kPlanCommand || name == "results")
        refuse("a plan runs bench commands, not '" + name + "'");
    if ((name == "per" || name == "per-sweep") && HasOption(words, "--max-per"))
        refuse("the PER limit is per-max, in the step or the limits file, not --max-per");
    if (name == "per" && !HasOption(words, "--cycles"))
        refuse("per needs --cycles N in a plan, which must end");
    return words;
}

// Leaves the bench as the command set it for the step's hold ("carrier for ten seconds").
Action Held(Action action, uint32_t holdMs, const std::string &stepName) {
    if (holdMs == 0)
        return action;
    return [action = std::move(action), holdMs, stepName](Session &session) {
        const link::Outcome outcome = action(session);
        if (!outcome.Ok() || session.WaitTimer(holdMs, session.Realtime()))
            return outcome;
        session.NoteCutShort("step " + stepName + " stopped in its hold");
        return link::Outcome::Failed(link::Failure::Interrupted);
    };
}

std::string ItemName(const std::optional<per::ListItem> &item) {
    return item ? item->name : std::string();
}

void AddLimit(std::vector<std::string> &limits, std::string text) {
    if (!text.empty() && std::find(limits.begin(), limits.end(), text) == limits.end())
        limits.push_back(std::move(text));
}

// What the attempt measured, against the step's limits; `limits` gets those it was judged by.
Judgement Judge(const PreparedPlan &prepared, const plan::PlanStep &step, const std::string &kind,
                const results::RunRecorder::Measured &measured, const link::Outcome &outcome,
                std::vector<std::string> &limits) {
    Judgement judged = plan::JudgeOutcome(outcome);
    if (kind == "burn-id") {
        const bool verify = step.idVerify.value_or(prepared.limits.IdVerify());
        AddLimit(limits, verify ? "ID read back as written" : "ID not verified");
        if (!verify && outcome.Why() == link::Failure::IdMismatch)
            judged = {StepVerdict::Pass, "ID not verified"};
    }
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

// ", attempt 2 of 3"; without `of` (a group's tries run on), ", attempt 4"; nothing for a
// step tried once.
std::string AttemptText(uint32_t number, uint32_t of) {
    if (of == 1)
        return {};
    return ", attempt " + std::to_string(number) + (of > 1 ? " of " + std::to_string(of) : "");
}

// The plan's overall verdict as its last lines say it.
std::string VerdictLine(std::optional<StepVerdict> verdict) {
    if (!verdict)
        return "interrupted";
    switch (*verdict) {
    case StepVerdict::Pass:
        return "PASS";
    case StepVerdict::Marginal:
        return "MARGINAL";
    case StepVerdict::Fail:
        return "FAIL";
    case StepVerdict::Error:
        break;
    }
    return "bench error — not the board's fault";
}

class PlanRun {
public:
    PlanRun(Session &session, const PreparedPlan &prepared)
        : session_(session), prepared_(prepared), verdicts_(prepared.steps.size()),
          attempts_(prepared.steps.size()) {}

    commandline::RunEnd Run();

private:
    const plan::Plan &Plan() const { return prepared_.plan; }
    // The step at `index` with its own attempts; none when interrupted.
    std::optional<Judgement> RunStepAttempts(size_t index, bool groupRetries);
    // The group or the lone step at `index`: whether the plan goes on after it.
    bool RunUnit(size_t index, size_t count, const plan::PlanGroup *group);
    void Log(const std::string &line) { session_.Log().Append("@ " + line); }
    // On standard error: the signal, what it cut short, and the steps it left undone.
    void SayInterrupted();
    // The plan's own run, with what `tell` logs.
    void RecordPlan(const campaign::WallTime &started, std::optional<StepVerdict> overall,
                    const commandline::RunEnd &end, const std::function<void()> &tell);

    Session &session_;
    const PreparedPlan &prepared_;
    std::vector<std::optional<StepVerdict>> verdicts_; // none: not run (yet)
    std::vector<uint32_t> attempts_;                   // each step's, across its group's
    bool interrupted_ = false;
    bool usageError_ = false;
    bool writeFailed_ = false;
};

std::optional<Judgement> PlanRun::RunStepAttempts(size_t index, bool groupRetries) {
    const plan::PlanStep &step = Plan().steps[index];
    const Step &command = prepared_.steps[index];
    std::optional<Judgement> judged;
    for (uint32_t attempt = 1; attempt <= step.attempts; ++attempt) {
        if (session_.Interrupted()) {
            interrupted_ = true;
            return std::nullopt;
        }
        const uint32_t number = ++attempts_[index];
        Log("step " + std::to_string(index + 1) + " of " + std::to_string(Plan().steps.size()) +
            ": " + step.name + " (" + command.text + ")" +
            AttemptText(number, groupRetries ? 0 : step.attempts));
        std::string limits;
        StepPlan stepPlan{prepared_.trace, [&](Session &session, const link::Outcome &outcome) {
                              std::vector<std::string> applied;
                              const Judgement verdict =
                                  Judge(prepared_, step, command.words.front(),
                                        session.Recorder().Measurements(), outcome, applied);
                              limits = Joined(applied);
                              return StepJudgement{verdict, limits};
                          }};
        stepPlan.trace.step = step.name;
        stepPlan.trace.attempt = number;
        commandline::RunEnd end;
        judged = RunStep(session_, command, end, &stepPlan);
        usageError_ = usageError_ || end.usageError;
        writeFailed_ = writeFailed_ || session_.WriteFailed();
        if (!judged || session_.Interrupted()) {
            interrupted_ = true;
            return std::nullopt;
        }
        Log("step " + step.name + ": " + std::string(plan::VerdictName(judged->verdict)) +
            (judged->why.empty() ? "" : ", " + judged->why) +
            (limits.empty() ? "" : " (" + limits + ")"));
        if (judged->verdict <= StepVerdict::Marginal || writeFailed_)
            break;
    }
    return judged;
}

bool PlanRun::RunUnit(size_t index, size_t count, const plan::PlanGroup *group) {
    const uint32_t groupAttempts = group != nullptr ? group->attempts : 1;
    bool failed = false;
    for (uint32_t attempt = 1; attempt <= groupAttempts; ++attempt) {
        failed = false;
        std::fill(verdicts_.begin() + static_cast<ptrdiff_t>(index),
                  verdicts_.begin() + static_cast<ptrdiff_t>(index + count), std::nullopt);
        for (size_t step = index; step < index + count; ++step) {
            const std::optional<Judgement> judged = RunStepAttempts(step, groupAttempts > 1);
            if (!judged)
                return false;
            verdicts_[step] = judged->verdict;
            if (writeFailed_)
                return false;
            if (judged->verdict >= StepVerdict::Error) {
                failed = true;
                if (Plan().steps[step].onFail == plan::OnFail::Stop)
                    break;
            }
        }
        if (!failed)
            return true;
        if (attempt < groupAttempts)
            Log("group " + group->name + ": attempt " + std::to_string(attempt) + " of " +
                std::to_string(groupAttempts) + " did not pass; again");
    }
    const plan::OnFail onFail = group != nullptr ? group->onFail : Plan().steps[index].onFail;
    return onFail == plan::OnFail::Continue;
}

void PlanRun::SayInterrupted() {
    std::string undone = session_.CutShort();
    std::string notRun;
    for (size_t index = 0; index < verdicts_.size(); ++index)
        if (!verdicts_[index] && attempts_[index] == 0)
            notRun += (notRun.empty() ? "" : ", ") + Plan().steps[index].name;
    if (!notRun.empty())
        undone += (undone.empty() ? "" : "; ") + std::string("steps not run: ") + notRun;
    Say(session_.StandardError(), std::string("interrupted by ") +
                                      SignalName(session_.InterruptSignal()) +
                                      (undone.empty() ? "" : "; " + undone));
}

void PlanRun::RecordPlan(const campaign::WallTime &started, std::optional<StepVerdict> overall,
                         const commandline::RunEnd &end, const std::function<void()> &tell) {
    results::RunRecorder &recorder = session_.Recorder();
    BeginRecord(session_, {std::string(kPlanCommand)}, prepared_.text, &prepared_.trace);
    if (recorder.RunOpen()) {
        recorder.Context().uuid = prepared_.trace.planRun;
        recorder.Context().started = started;
    }
    tell();
    StepEnding ending;
    ending.end = end;
    ending.end.writeFailed = session_.WriteFailed();
    if (overall)
        ending.judged = Judgement{*overall, *overall == StepVerdict::Pass
                                                ? std::string()
                                                : "plan verdict: " + VerdictLine(overall)};
    else
        ending.outcome = link::Outcome::Failed(link::Failure::Interrupted);
    EndRecord(session_, ending);
}

commandline::RunEnd PlanRun::Run() {
    const campaign::WallTime started = std::chrono::system_clock::now();
    Log("plan " + prepared_.trace.plan + ": serial " + prepared_.trace.serial + ", operator " +
        session_.Options().operatorName + ", " + std::to_string(Plan().steps.size()) + " steps");
    for (size_t index = 0; index < Plan().steps.size();) {
        const auto group = std::find_if(Plan().groups.begin(), Plan().groups.end(),
                                        [&](const plan::PlanGroup &g) { return g.first == index; });
        const bool grouped = group != Plan().groups.end();
        const size_t count = grouped ? group->count : 1;
        if (!RunUnit(index, count, grouped ? &*group : nullptr))
            break;
        index += count;
    }
    std::optional<StepVerdict> overall;
    size_t counts[4] = {};
    for (const std::optional<StepVerdict> &verdict : verdicts_)
        if (verdict) {
            overall = plan::Worse(overall.value_or(StepVerdict::Pass), *verdict);
            ++counts[static_cast<size_t>(*verdict)];
        }
    if (interrupted_ || !overall)
        overall.reset();
    commandline::RunEnd end;
    end.usageError = usageError_;
    end.writeFailed = writeFailed_;
    if (!overall) {
        // Or a failed write stopped it, which its status says.
        end.interruptSignal = session_.InterruptSignal();
        if (session_.Interrupted())
            SayInterrupted();
    } else {
        end.commandFailed = *overall == StepVerdict::Fail ||
                            (*overall == StepVerdict::Marginal && !Plan().marginalPasses);
        end.benchError = *overall == StepVerdict::Error;
    }
    const size_t notRun =
        static_cast<size_t>(std::count(verdicts_.begin(), verdicts_.end(), std::nullopt));
    // The plan's own record keeps its last lines.
    RecordPlan(started, overall, end, [&] {
        Log("plan verdict: " + VerdictLine(overall));
        Log("plan steps: " + std::to_string(counts[0]) + " pass, " + std::to_string(counts[1]) +
            " marginal, " + std::to_string(counts[3]) + " fail, " + std::to_string(counts[2]) +
            " error, " + std::to_string(notRun) + " not run");
    });
    return end;
}

} // namespace

PreparedPlan ReadPlanCommand(Session &session, const std::vector<std::string> &words) {
    commandline::ArgReader args(std::string(kPlanCommand),
                                std::vector<std::string>(words.begin() + 1, words.end()));
    const std::optional<std::string> serial = args.Option("--serial");
    const std::optional<std::string> lot = args.Option("--lot");
    const std::string file = args.Positional("FILE");
    args.Finish();
    if (!serial || serial->empty())
        throw commandline::UsageError("plan: give the board's serial number: --serial SN");
    const auto printable = [](const std::string &text) {
        return std::none_of(text.begin(), text.end(), [](char c) {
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
            if (!prepared.limits.Profile().empty() && prepared.limits.Profile() != profile)
                throw plan::PlanFileError(limitsFile, 0,
                                          "limits for the profile " + prepared.limits.Profile() +
                                              ", not for " +
                                              (profile.empty() ? "no profile" : profile));
            limitsHash = HashOf(limits);
        }
        const std::string fileName = std::filesystem::path(file).filename().string();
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
                throw plan::PlanFileError(file, step.line,
                                          "step " + step.name + ": " + error.Message());
            }
            // Standard output then carries the CSV alone.
            if (WritesCsvToStandardOutput(stepWords))
                session.Log().SendTo(session.StandardError());
            prepared.steps.push_back({std::string(), JoinWords(stepWords),
                                      Held(std::move(action), step.holdMs, step.name), stepWords});
        }
    } catch (const plan::PlanFileError &error) {
        throw commandline::UsageError(error.what());
    }
    return prepared;
}

commandline::RunEnd RunPlan(Session &session, const PreparedPlan &prepared) {
    return PlanRun(session, prepared).Run();
}

} // namespace kestran::cli
