// The PM page's sleep buttons as one command.

#include "cli/Commands.h"

#include "cli/UsageError.h"
#include "pm/SleepTest.h"

namespace kestran::cli {

namespace {

// Edit1's design text: the wake-up time when "--timer" is left out.
constexpr std::string_view kDefaultWakeUpSeconds = "3";

Action ReadSleep(const Session &session, ArgReader &args) {
    const std::optional<std::string> io = args.Option("--io");
    const std::optional<std::string> timer = args.Option("--timer");
    // Ruled out here because the wake-up source below is one or the other.
    if (io && timer)
        throw UsageError("sleep: --io and --timer exclude each other");
    // The word's place in the list serves as pm::SleepButton and as the index into sleepCaptions,
    // so all three must keep one order.
    const auto button = static_cast<pm::SleepButton>(ChooseWord(
        args.Positional("the sleep state"), {"deep", "suspend", "retention"}, "sleep state"));
    const PageLists &lists = session.Chip().Lists();
    // Without --io the first pin, index 0, is taken, or -1 when the chip lists none. With --timer
    // the index is still passed on, but wakeUp says Timer.
    const int ioIndex =
        io ? RequireName(lists.wakeUpIos, *io, "wake-up IO") : (lists.wakeUpIos.empty() ? -1 : 0);
    const std::string caption = lists.sleepCaptions[static_cast<size_t>(button)];
    // The seconds stay text; this reader does not check them.
    const std::string seconds = timer.value_or(std::string(kDefaultWakeUpSeconds));
    const pm::WakeUp wakeUp = timer ? pm::WakeUp::Timer : pm::WakeUp::Io;
    return [button, caption, wakeUp, ioIndex, seconds](Session &s) {
        pm::SendSleepCommand(s.Context(), {button, caption, wakeUp, ioIndex, seconds});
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
