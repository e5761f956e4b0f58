#pragma once
// A test plan: the runner's commands as steps, each with its limits, attempts and what a
// failure does, and named groups of steps that are tried again together. Sections:
//   [plan]        name = ..., limits = FILE (beside the plan), marginal = pass / fail
//   [group NAME]  attempts = N, on-fail = stop / continue
//   [step NAME]   run = COMMAND LINE, attempts = N, on-fail = stop / continue, group = NAME,
//                 hold-s = SECONDS (the bench is left so, e.g. a carrier, before the next),
//                 per-max, per-marginal, rssi-min, rssi-max, rx-count-min, id-verify: its own
//                 limits, over the limits file's
// Steps run in the file's order; a group's steps follow one another.

#include "plan/Limits.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestran::plan {

enum class OnFail { Stop, Continue };

inline constexpr uint32_t kMaxAttempts = 100;
inline constexpr double kMaxHoldSeconds = 24 * 3600;

struct PlanStep {
    std::string name;
    int line = 0; // its section's, for messages
    std::string run;
    uint32_t attempts = 1;
    OnFail onFail = OnFail::Stop;
    std::string group; // empty outside a group
    uint32_t holdMs = 0;
    // Its own limits: each set one takes the place of the limits file's.
    PerLimit per;
    RssiLimit rssi;
    RxCountLimit rxCount;
    std::optional<bool> idVerify;
};

struct PlanGroup {
    std::string name;
    uint32_t attempts = 1;
    OnFail onFail = OnFail::Stop;
    size_t first = 0; // its steps: steps[first, first + count)
    size_t count = 0;
};

struct Plan {
    std::string name;
    std::string limitsFile; // as written: a path beside the plan file; empty for none
    bool marginalPasses = false;
    std::vector<PlanStep> steps;
    std::vector<PlanGroup> groups; // in the order of their first step
};

// Throws PlanFileError naming `file`, the line and the reason.
Plan ReadPlan(std::string_view text, const std::string &file);

// `step`'s limits: its own where it gives them, the limits file's otherwise.
PerLimit StepPerLimit(const PlanStep &step, const PerLimit &fromFile);
RssiLimit StepRssiLimit(const PlanStep &step, const RssiLimit &fromFile);
RxCountLimit StepRxCountLimit(const PlanStep &step, const RxCountLimit &fromFile);

} // namespace kestran::plan
