// The PM page's sleep buttons as one command.

#include "cli/commands/Commands.h"

#include "commandline/UsageError.h"
#include "pm/SleepTest.h"

namespace kestran::cli {

namespace {

Action ReadSleep(const Session &session, commandline::ArgReader &args) {
    const std::optional<std::string> io = args.Option("--io");
    const std::optional<std::string> timer = args.Option("--timer");
    // Checked first, so that below at most one of the two is set and --timer alone decides the
    // kind of wake-up.
    if (io && timer)
        throw commandline::UsageError("sleep: --io and --timer exclude each other");
    // The place of the word becomes both the enum value and the index of the button, so the order
    // here must match pm::SleepButton and the profile's buttons. For "suspend" that is 1, and a
    // hidden button is reported with "[pm] button1_enable".
    const auto button = static_cast<pm::SleepButton>(commandline::ChooseWord(
        args.Positional("the sleep state"), {"deep", "suspend", "retention"}, "sleep state"));
    const station::PageState &pages = session.Station().Pages();
    const auto k = static_cast<size_t>(button);
    session.RequireShown(pages.pmPage, "sleep", "[pm] page_enable");
    session.RequireShown(pages.sleepButtons[k].shown, "sleep",
                         "[pm] button" + std::to_string(k) + "_enable");
    // Without --io the first pin is taken, or -1 when the profile lists none. This holds with
    // --timer too, where wakeUp tells that the timer was asked for.
    const int ioIndex = io ? station::RequireItem(pages.wakeUpIos, *io, "wake-up IO")
                           : (pages.wakeUpIos.empty() ? -1 : 0);
    const std::string caption = pages.sleepButtons[k].caption;
    // The seconds stay text and are not checked here; without --timer they are the station's
    // default.
    const std::string seconds = timer.value_or(std::string(station::kDesignedWakeUpSeconds));
    const pm::WakeUp wakeUp = timer ? pm::WakeUp::Timer : pm::WakeUp::Io;
    // Caption, index and seconds are copied, so the action does not depend on the page state read
    // above.
    return [button, caption, wakeUp, ioIndex, seconds](Session &s) {
        return pm::SendSleepCommand(s.Context(), {button, caption, wakeUp, ioIndex, seconds});
    };
}

} // namespace

std::vector<CommandSpec> PmCommands() {
    return {
        {"sleep", "deep|suspend|retention [--io NAME | --timer SECONDS]",
         "the three sleep buttons; IO wake-up on the first pin unless told otherwise",
         "kestran-cli sleep suspend --timer 5", ReadSleep},
    };
}

} // namespace kestran::cli
