#pragma once
// PER runs with a setting and an end, and PER sweeps. A campaign is what the operator would do
// on the PER page: "PER" once, then for each setting Set_Power, Set_Channel and Set_RF_Mode as
// needed and a number of cycles as the window's timers run them, each cycle recorded and each
// setting summed up; then "Stop". Its log is the page's own, to the byte.

#include "campaign/PerSummary.h"
#include "campaign/Rig.h"
#include "link/Outcome.h"
#include "per/PerRun.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kestran::campaign {

// Every combination of the lists, modes outermost and channels innermost, so that a chart of
// PER against channel has one line per power and mode. An empty power or mode list leaves that
// setting as the boards have it.
std::vector<per::PerSetting> SweepPoints(const std::vector<int32_t> &channels,
                                         const std::vector<per::ListItem> &powers,
                                         const std::vector<per::ListItem> &modes);

// The most points a sweep may have: a cycle takes seconds, so this is days of bench time
// already, and a list that would hold more is a mistake to refuse before it is built.
inline constexpr uint64_t kMaxSweepPoints = 100'000;

// How many points SweepPoints would give, counted without building them.
uint64_t SweepSize(size_t channels, size_t powers, size_t modes);

struct PerPlan {
    // A single run has one point (its setting may be empty); a sweep has SweepPoints.
    std::vector<per::PerSetting> points;
    // Complete cycles per point; none: the first point runs until interrupted.
    std::optional<uint32_t> cyclesPerPoint;
    // Whether the points' results hold their cycle rows; without them a run of any length
    // keeps only its figures (PerProgress still hears of each cycle).
    bool keepCycles = true;
};

struct PerPointResult {
    per::PerSetting setting;      // the boards' during its cycles (PerRun::BoardsSetting)
    std::vector<CycleRow> cycles; // its complete cycles, when the plan keeps them
    PerSummary summary;           // of its complete cycles (PerSummary.h says from when)
    WallTime time{};              // when the point ended
    uint64_t elapsedMs = 0;       // bench clock from the campaign's beginning to its end
};

struct PerCampaignResult {
    CampaignInfo info;
    std::optional<uint32_t> cyclesPerPoint; // as planned
    // Ok when every point ran its cycles, each with a count. Otherwise the PER start's
    // failure (no point has begun), a setting's failure, Interrupted (an interrupt ends the
    // campaign, also a run planned to go on until one), or NoCount when it ran to its end
    // with cycles whose count could not be read.
    link::Outcome outcome;
    // The points begun, in order; the last may be cut short.
    std::vector<PerPointResult> points;
};

// The worst of its points' verdicts: Fail, then NoFigure, then Incomplete, then Pass; NoFigure
// without a point.
Verdict Judge(const PerCampaignResult &result, double maxPer);

// Told as the campaign goes, on the thread that runs it. A front end shows progress here,
// writes rows as they come, or drops the simulated bench's record of calls.
struct PerProgress {
    std::function<void(const per::PerSetting &, const CycleRow &)> cycleDone;
    std::function<void(const PerPointResult &)> pointDone;
};

// One cycle as the window's timers run it: Timer1's period, the cycle start, then Timer2's
// period and a meter tick until the count settles or the meter ends the cycle without one.
// False when interrupted first.
bool RunPerCycle(per::PerRun &run, const Rig &rig);

// Runs `plan` on the run's boards: the PER start, then each point, then "Stop" (not after a
// failed start, which leaves the timers as it found them). An empty plan runs nothing. The
// boards keep the last point's setting, where a point leaves out what they had before.
PerCampaignResult RunPerCampaign(const Rig &rig, per::PerRun &run, const PerPlan &plan,
                                 const PerProgress &progress = {});

// The points that ran every planned cycle (every point of a sweep planned without an end).
size_t CompletePoints(const PerCampaignResult &result);

} // namespace kestran::campaign
