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

void SwbSp(const CommandContext &context) {
    log::AddTitleBlock(context.log, kSetChipTypeTitle);
    log::AddTitleBlock(context.log, kSwbSpTitle);
    const Handle handle = context.bench.adapter.OpenAdapter(kAdapterIndex);
    // Every result, the failures included, ends with the closing banner.
    context.log.Append(StatusLine(
        LinkCheck(context.bench.adapter, context.bench.clock, handle, context.profile.swire_laddr)));
    log::AddBanner(context.log);
}

} // namespace kestran::link
