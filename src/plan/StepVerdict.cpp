#include "plan/StepVerdict.h"

#include <array>

namespace kestran::plan {

namespace {

constexpr std::array<std::string_view, 4> kNames = {"pass", "marginal", "error", "fail"};

} // namespace

std::string_view VerdictName(StepVerdict verdict) {
    return kNames[static_cast<size_t>(verdict)];
}

std::optional<StepVerdict> VerdictNamed(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name)
            return static_cast<StepVerdict>(i);
    return std::nullopt;
}

StepVerdict Worse(StepVerdict a, StepVerdict b) {
    return a >= b ? a : b;
}

Judgement Worse(const Judgement &a, const Judgement &b) {
    return b.verdict > a.verdict || (b.verdict == a.verdict && a.why.empty()) ? b : a;
}

} // namespace kestran::plan
