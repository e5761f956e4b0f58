/*
 * Builds the framed blocks: AddTitleBlock sends banner, text and banner in that order, and the
 * step and parameter variants go through it.
 */
#include "log/LogBlocks.h"

namespace kestran::log {

void AddBanner(LogSink &log) {
    log.Append(kBanner);
}

void AddTitleBlock(LogSink &log, std::string_view title) {
    AddBanner(log);
    log.Append(title);
    AddBanner(log);
}

void AddStepBlock(LogSink &log, std::string_view text) {
    AddTitleBlock(log, text);
}

void AddParameterTitle(LogSink &log) {
    AddTitleBlock(log, kParameterTitle);
}

} // namespace kestran::log
