#pragma once
// How a plan ended, as the station shows it: the board's verdict, or why there is none, from
// the runner's exit status and the verdict its last event gave.

#include "plan/StepVerdict.h"

#include <QString>

#include <optional>

namespace kestran::app {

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
// started); `planVerdict` the verdict of its plan_ended event, none without one. A marginal
// plan exits 0 where the plan lets it pass, 1 otherwise: its verdict tells it apart.
PlanVerdict VerdictOf(bool exited, int status, std::optional<plan::StepVerdict> planVerdict);

// The big text: "PASS", "bench error — not the board's fault", "interrupted", ...
QString VerdictText(PlanVerdict verdict);

} // namespace kestran::app
