#pragma once
// What `kestran-cli plan` prints, read back a line at a time for the station view: the plan's
// own lines ("@ plan", "@ step", "@ group"), and the verdict its exit status gives. The
// commands' own log lines between them are passed by.

#include <QString>

namespace kestran::app {

struct PlanLine {
    enum class Kind {
        Other,
        PlanBegun,
        StepBegun,
        StepJudged,
        GroupAgain,
        PlanVerdict,
        PlanCounts
    };
    Kind kind = Kind::Other;
    int step = 0;   // StepBegun: from 1
    int steps = 0;  // PlanBegun, StepBegun: how many the plan has
    QString name{}; // the plan's (PlanBegun), the step's or the group's
    // StepBegun: the command; PlanVerdict: "PASS", "FAIL", ...; PlanCounts: "6 pass, 0 ..."
    QString text{};
    QString attempt{}; // StepBegun: "attempt 1 of 2", "attempt 4" or empty
    QString verdict{}; // StepJudged: "pass", "marginal", "fail" or "error"
    QString why{};     // StepJudged: the reading and the limits; GroupAgain: what happens
};

// A line as the runner printed it, without its line end.
PlanLine ReadPlanLine(const QString &line);

// How a plan ended, as the station shows it: the board's verdict, or why there is none.
enum class PlanVerdict {
    Pass,
    Marginal,
    Fail,
    BenchError,  // a fault of the bench: never the board's FAIL
    Interrupted, // stopped (the window closed, the mode left)
    Refused,     // a bad plan, limits file, serial or profile folder: nothing ran
    NotRecorded, // the plan ran but its record could not be written
    RunnerFailed // the runner did not start, or ended otherwise
};

// `status` is the runner's exit status (`exited` false: it crashed or was killed, or never
// started); `verdictLine` the text of its "@ plan verdict:" line, empty when it printed none.
// A marginal plan exits 0 where the plan lets it pass, 1 otherwise: its line tells it apart.
PlanVerdict VerdictOf(bool exited, int status, const QString &verdictLine);

// The big text: "PASS", "bench error — not the board's fault", "interrupted", ...
QString VerdictText(PlanVerdict verdict);

} // namespace kestran::app
