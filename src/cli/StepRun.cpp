#include "cli/StepRun.h"
#include "commandline/ExitStatus.h"

#include "cli/RunRecording.h"
#include "commandline/UsageError.h"
#include "platform/IntegerText.h"
#include "platform/PrintableText.h"

namespace kestran::cli {

void Say(Output &err, const std::string &message) {
    err.Write("kestran-cli: " + platform::PrintableText(message) + "\n");
}

int ReportUsage(Output &err, const std::string &message) {
    Say(err, message);
    err.Write("Try 'kestran-cli --help'.\n");
    return commandline::kExitUsage;
}

std::string JoinWords(const std::vector<std::string> &words) {
    std::string text;
    for (const std::string &word : words)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

std::optional<plan::Judgement> RunStep(Session &session, const Step &step, commandline::RunEnd &end,
                                       const StepPlan *plan) {
    BeginRecord(session, step.words, step.text, plan != nullptr ? &plan->trace : nullptr);
    session.Recorder().ForgetMeasurements();
    StepEnding ending;
    try {
        ending.outcome = step.action(session);
        end.commandFailed = session.TakeFailedVerdict() || !ending.outcome.Ok();
        if (plan != nullptr && !session.Interrupted()) {
            StepJudgement judgement = plan->judge(session, ending.outcome);
            ending.judged = std::move(judgement.judged);
            ending.limits = std::move(judgement.limits);
        }
    } catch (const platform::ConversionError &error) {
        // The window's message, with the text in full.
        ending.usageError = platform::ConversionError(platform::PrintableText(error.text())).what();
        Say(session.StandardError(), step.where + ending.usageError);
        end.usageError = true;
    } catch (const commandline::UsageError &error) {
        ending.usageError = error.Message();
        ReportUsage(session.StandardError(), step.where + error.Message());
        end.usageError = true;
    }
    if (plan != nullptr && end.usageError)
        ending.judged = plan::Judgement{plan::StepVerdict::Error, ending.usageError};
    session.ForgetCalls();
    ending.end = end;
    ending.end.writeFailed = session.WriteFailed();
    if (session.Interrupted() && !session.CutShort().empty())
        ending.end.interruptSignal = session.InterruptSignal();
    EndRecord(session, ending);
    return ending.judged;
}

} // namespace kestran::cli
