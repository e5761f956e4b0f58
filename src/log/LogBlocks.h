#pragma once
// The blocks of lines every command shares.

#include "log/LogSink.h"

#include <string_view>

namespace kestran::log {

// 48 asterisks, the line that frames every block.
inline constexpr std::string_view kBanner = "************************************************";
inline constexpr std::string_view kParameterTitle =
    "                             Set Parameter                  ";

void AddBanner(LogSink &log);
// Banner, title, banner.
void AddTitleBlock(LogSink &log, std::string_view title);
// Banner, step text, banner.
void AddStepBlock(LogSink &log, std::string_view text);
// The "Set Parameter" title block that opens most commands.
void AddParameterTitle(LogSink &log);

} // namespace kestran::log
