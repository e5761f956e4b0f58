#pragma once
// What happens in a plan's run, as it happens: the events PlanRun emits, which the runner
// writes as its "@" lines for people (PlanLog) and as JSON Lines for the programs that drive
// it (PlanEventJson).

#include "plan/StepVerdict.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace kestran::plan {

struct PlanBegan {
    std::string plan; // its name
    std::string serial;
    std::string operatorName;
    size_t steps = 0;
    bool operator==(const PlanBegan &) const = default;
};

struct StepAttemptBegan {
    size_t step = 0; // from 1
    size_t steps = 0;
    std::string name;
    std::string command;  // as the runner runs it
    uint32_t attempt = 1; // across the step's and its group's attempts
    // How many the step has (1: it is tried once); none where its group's tries run on.
    std::optional<uint32_t> attempts = 1;
    bool operator==(const StepAttemptBegan &) const = default;
};

struct StepJudged {
    size_t step = 0; // from 1
    std::string name;
    StepVerdict verdict = StepVerdict::Pass;
    std::string why;    // the reading against its limit; empty for a plain pass
    std::string limits; // those it was judged by; empty for none
    bool operator==(const StepJudged &) const = default;
};

// A group's attempt did not pass, and its steps run again.
struct GroupRepeated {
    std::string group;
    uint32_t attempt = 0; // the one that did not pass
    uint32_t attempts = 0;
    bool operator==(const GroupRepeated &) const = default;
};

// The steps by their last verdict.
struct StepCounts {
    size_t pass = 0;
    size_t marginal = 0;
    size_t fail = 0;
    size_t error = 0;
    size_t notRun = 0;
    bool operator==(const StepCounts &) const = default;
};

struct PlanEnded {
    std::optional<StepVerdict> verdict; // none: cut short, by an interrupt or a failed write
    StepCounts steps;
    bool operator==(const PlanEnded &) const = default;
};

using PlanEvent = std::variant<PlanBegan, StepAttemptBegan, StepJudged, GroupRepeated, PlanEnded>;

// Where a plan's run sends its events, each as it happens.
class PlanEvents {
public:
    virtual ~PlanEvents() = default;
    virtual void Take(const PlanEvent &event) = 0;
};

// The overall verdict as people read it: "PASS", "MARGINAL", "FAIL", "bench error — not the
// board's fault"; "interrupted" for none.
std::string PlanVerdictText(std::optional<StepVerdict> verdict);

// "6 pass, 0 marginal, 0 fail, 0 error, 0 not run".
std::string StepCountsText(const StepCounts &counts);

} // namespace kestran::plan
