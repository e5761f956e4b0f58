/*
 * Reads the runner's printed plan lines back into their parts, and turns its exit status into a
 * verdict and the text shown for it. ReadPlanLine tries its patterns in a fixed order and the
 * first match decides the kind. VerdictOf goes by the status, and looks at the verdict line's text
 * just to tell a marginal plan from a pass or a fail.
 */
#include "app/station/PlanLines.h"

#include <QRegularExpression>

#include <map>

namespace kestran::app {

namespace {

// The runner's exit statuses that the station tells apart (cli/ExitStatus.h).
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kExitProfiles = 3;
constexpr int kExitWrite = 4;
constexpr int kExitBenchError = 5;
// 128 plus the signal's number: SIGINT is 2, and SIGTERM below is 15.
constexpr int kExitSigint = 130;
constexpr int kExitSigterm = 143;

// Both the word VerdictOf looks for and the one VerdictText shows: a change here must match what
// the runner prints.
const QString kMarginal = QStringLiteral("MARGINAL");

// Compiled once: a soak on simulated time prints lines by the hundred thousand.
QRegularExpressionMatch Match(const char *pattern, const QString &line) {
    // Keyed by the pointer, not by the text it points to, so patterns must be string literals that
    // stay put. Each thread has its own map, which needs no lock.
    static thread_local std::map<const char *, QRegularExpression> compiled;
    auto found = compiled.find(pattern);
    if (found == compiled.end())
        found = compiled.emplace(pattern, QRegularExpression(QString::fromLatin1(pattern))).first;
    return found->second.match(line);
}

} // namespace

PlanLine ReadPlanLine(const QString &line) {
    PlanLine read;
    // Most lines are the commands' own: passed by at their first letters.
    if (!line.startsWith(QLatin1String("@ plan ")) && !line.startsWith(QLatin1String("@ step ")) &&
        !line.startsWith(QLatin1String("@ group ")))
        return read;
    // The plan's name may be anything, "verdict" too: its first line is told by its form.
    if (auto m = Match(R"(^@ plan (.+): serial .*, operator .*, (\d+) steps?$)", line);
        m.hasMatch()) {
        read.kind = PlanLine::Kind::PlanBegun;
        read.name = m.captured(1);
        read.steps = m.captured(2).toInt();
    } else if (auto m = Match(R"(^@ plan verdict: (.+)$)", line); m.hasMatch()) {
        read.kind = PlanLine::Kind::PlanVerdict;
        read.text = m.captured(1);
    } else if (auto m = Match(R"(^@ plan steps: (.+)$)", line); m.hasMatch()) {
        read.kind = PlanLine::Kind::PlanCounts;
        read.text = m.captured(1);
    } else if (auto m = Match(
                   R"(^@ step (\d+) of (\d+): (.+?) \((.*)\)(?:, (attempt \d+(?: of \d+)?))?$)",
                   line);
               m.hasMatch()) {
        // "@ step 2 of 6: sweep (per 5), attempt 1 of 2" gives step 2, steps 6, name "sweep", text
        // "per 5" and attempt "attempt 1 of 2"; without the last part the attempt is empty.
        read.kind = PlanLine::Kind::StepBegun;
        read.step = m.captured(1).toInt();
        read.steps = m.captured(2).toInt();
        read.name = m.captured(3);
        read.text = m.captured(4);
        read.attempt = m.captured(5);
    } else if (auto m = Match(R"(^@ step (.+?): (pass|marginal|fail|error)(?:, | |$)(.*)$)", line);
               m.hasMatch()) {
        // Must be tried after the step's beginning: "@ step 2 of 6: pass (per 5)", for a step
        // named "pass", would match here too, as a step "2 of 6" that passed.
        read.kind = PlanLine::Kind::StepJudged;
        read.name = m.captured(1);
        read.verdict = m.captured(2);
        read.why = m.captured(3);
    } else if (auto m = Match(R"(^@ group (.+?): (.*)$)", line); m.hasMatch()) {
        read.kind = PlanLine::Kind::GroupAgain;
        read.name = m.captured(1);
        read.why = m.captured(2);
    }
    // A line with a known beginning that fits no pattern comes back as Other, with its defaults.
    return read;
}

PlanVerdict VerdictOf(bool exited, int status, const QString &verdictLine) {
    // Tested first, as the status means nothing for a runner that did not exit by itself.
    if (!exited)
        return PlanVerdict::RunnerFailed;
    switch (status) {
    case kExitOk:
        // The whole text must equal the word; with an empty verdict line the status alone decides.
        return verdictLine == kMarginal ? PlanVerdict::Marginal : PlanVerdict::Pass;
    case kExitFailure:
        return verdictLine == kMarginal ? PlanVerdict::Marginal : PlanVerdict::Fail;
    case kExitBenchError:
        return PlanVerdict::BenchError;
    case kExitUsage:
    case kExitProfiles:
        return PlanVerdict::Refused;
    case kExitWrite:
        return PlanVerdict::NotRecorded;
    case kExitSigint:
    case kExitSigterm:
        return PlanVerdict::Interrupted;
    default:
        return PlanVerdict::RunnerFailed;
    }
}

QString VerdictText(PlanVerdict verdict) {
    switch (verdict) {
    case PlanVerdict::Pass:
        return QStringLiteral("PASS");
    case PlanVerdict::Marginal:
        return kMarginal;
    case PlanVerdict::Fail:
        return QStringLiteral("FAIL");
    case PlanVerdict::BenchError:
        return QStringLiteral("bench error — not the board's fault");
    case PlanVerdict::Interrupted:
        return QStringLiteral("interrupted");
    case PlanVerdict::Refused:
        return QStringLiteral("plan refused");
    case PlanVerdict::NotRecorded:
        return QStringLiteral("not recorded");
    case PlanVerdict::RunnerFailed:
        // Leaves the switch for the text below, which a value without a case of its own would get
        // too.
        break;
    }
    return QStringLiteral("the runner failed");
}

} // namespace kestran::app
