#pragma once
// The runner's command that runs a test plan ("plan FILE --serial SN"): the name its records
// take as their kind, wherever the runner and what reads its records need it.

#include <string_view>

namespace kestran::plan {

inline constexpr std::string_view kPlanCommand = "plan";

} // namespace kestran::plan
