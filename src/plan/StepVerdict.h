#pragma once
// A plan step's verdict. An error is a fault of the bench (no adapter, a board that does not
// answer, a reading that could not be taken): the board was not judged, so it is never shown
// as the board's failure.

#include <optional>
#include <string>
#include <string_view>

namespace kestran::plan {

enum class StepVerdict { Pass, Marginal, Error, Fail };

// "pass", "marginal", "error", "fail".
std::string_view VerdictName(StepVerdict verdict);
std::optional<StepVerdict> VerdictNamed(std::string_view name);

// The one that weighs more: a board that failed a limit failed, whatever else went wrong; a
// bench error outweighs a marginal reading, which outweighs a pass.
StepVerdict Worse(StepVerdict a, StepVerdict b);

// A verdict with its reason: "PER 0.035 at 2402 MHz above the marginal 0.03".
struct Judgement {
    StepVerdict verdict = StepVerdict::Pass;
    std::string why = {};
};

// `a` or `b`, whichever weighs more; of two alike, the first that gives a reason.
Judgement Worse(const Judgement &a, const Judgement &b);

} // namespace kestran::plan
