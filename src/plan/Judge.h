#pragma once
// A step's measurements against its limits, and a command's failure as the board's or the
// bench's.

#include "campaign/PerCampaign.h"
#include "campaign/RxSweep.h"
#include "link/Outcome.h"
#include "plan/Limits.h"
#include "plan/StepVerdict.h"

namespace kestran::plan {

// A command's outcome: a pass when it was carried out; a fail when the board did something
// other than asked (a slot or an ID read back otherwise, the start slot stuck, its flash not
// erased); an error when the bench could not get an answer (no adapter, a board that did not
// answer or is missing, a call that did not go through, a count not read).
Judgement JudgeOutcome(const link::Outcome &outcome);

// A PER point against `limit`: an error without a figure or with cycles that had no count.
Judgement JudgePerPoint(const campaign::PerPointResult &point, const PerLimit &limit);

// An RX point's readings against the limits for its channel: an error for a reading not taken.
Judgement JudgeRxPoint(const campaign::RxPoint &point, const RssiLimit &rssi,
                       const RxCountLimit &rxCount);

} // namespace kestran::plan
