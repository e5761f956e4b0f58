#pragma once
// Times as the results store keeps them: campaign::IsoTime's text, read back.

#include "campaign/WallClock.h"

#include <optional>
#include <string_view>

namespace kestran::results {

// "2025-03-01T09:05:07.042Z" (or without its milliseconds); none for any other text.
std::optional<campaign::WallTime> ParseIsoTime(std::string_view text);

} // namespace kestran::results
