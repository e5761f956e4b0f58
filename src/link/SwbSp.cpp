/*
 * Opens the adapter, runs the link check between log blocks, and returns the check's status as the
 * command's outcome.
 */
#include "link/SwbSp.h"

#include "link/LinkCheck.h"
#include "log/LogBlocks.h"

#include <string_view>

namespace kestran::link {

namespace {
constexpr std::string_view kSetChipTypeTitle =
    "                             Set Chip Type                  ";
constexpr std::string_view kSwbSpTitle = "                             SWB SP                  ";
} // namespace

Outcome SwbSp(const CommandContext &context) {
    log::AddTitleBlock(context.log, kSetChipTypeTitle);
    log::AddTitleBlock(context.log, kSwbSpTitle);
    // The handle is passed on unchecked: LinkCheck answers a zero handle with AdapterNotFound, so
    // that case takes the same path to the log and the banner.
    const Handle handle = context.bench.adapter.OpenAdapter(kAdapterIndex);
    const LinkStatus status =
        LinkCheck(context.bench.adapter, context.bench.clock, handle, context.profile.swire_laddr);
    context.log.Append(StatusLine(status));
    // Every result, the failures included, ends with the closing banner.
    log::AddBanner(context.log);
    return LinkOutcome(status);
}

} // namespace kestran::link
