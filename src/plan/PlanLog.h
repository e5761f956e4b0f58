#pragma once
// A plan's events as the runner's "@" lines, among its commands' own log lines:
//   @ plan NAME: serial SN, operator NAME, N steps
//   @ step I of N: NAME (COMMAND), attempt A of B    (", attempt A" where a group's tries run
//                                                     on; nothing for a step tried once)
//   @ step NAME: VERDICT, WHY (LIMITS)               (each part only where there is one)
//   @ group NAME: attempt A of B did not pass; again
//   @ plan verdict: PASS
//   @ plan steps: P pass, M marginal, F fail, E error, N not run

#include "log/LogSink.h"
#include "plan/PlanEvent.h"

namespace kestran::plan {

void WritePlanLog(log::LogSink &log, const PlanEvent &event);

} // namespace kestran::plan
