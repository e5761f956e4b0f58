#pragma once
// A plan's events as JSON Lines, for a program that drives the runner: each event one object
// on one line, UTF-8, its "event" naming the kind and the event's fields after it, e.g.
//   {"event": "step_judged", "step": 3, "name": "per-mid", "verdict": "pass",
//    "why": "PER 0.0238 at 2440 MHz", "limits": "PER at most 0.05, marginal above 0.03"}
// Kinds and fields:
//   plan_began          plan, serial, operator, steps
//   step_attempt_began  step (from 1), steps, name, command, attempt, attempts (null where a
//                       group's tries run on)
//   step_judged         step, name, verdict (pass, marginal, fail, error), why, limits
//   group_repeated      group, attempt (the one that did not pass), attempts
//   plan_ended          verdict (null: cut short), pass, marginal, fail, error, not_run

#include "plan/PlanEvent.h"

#include <string>

namespace kestran::plan {

// The event's line, with its line end.
std::string PlanEventJsonLine(const PlanEvent &event);

} // namespace kestran::plan
