#pragma once
// The log lines that say a command did not get its bytes to the DUT or its board: a run
// that logs one of them exits with status 1.

#include <string_view>

namespace kestran::cli {

bool IsFailureLine(std::string_view line);

} // namespace kestran::cli
