// The PER page's controls as commands.

#include "cli/commands/Commands.h"

#include "campaign/Arguments.h"
#include "cli/campaigns/PerRunner.h"
#include "commandline/UsageError.h"
#include "per/IdBurning.h"
#include "per/PerSettings.h"
#include "platform/IntegerText.h"
#include "platform/NumberFormat.h"
#include "results/RecordedCommands.h"

#include <algorithm>
#include <string>

namespace kestran::cli {

namespace {

// The word's place in the list is cast to per::BoardId, so the list must keep the order of that
// enum.
Action ReadBurnId(const Session &, commandline::ArgReader &args) {
    const auto id = static_cast<per::BoardId>(
        commandline::ChooseWord(args.Positional("tx|rx"), {"tx", "rx"}, "board ID"));
    return [id](Session &s) {
        return results::RecordedIdBurning(s.Station().Bench(), s.Log(), id, s.Recorder());
    };
}

// A campaign argument read by the core; its complaint names the command and the option.
template <typename Read>
auto ReadArgument(const commandline::ArgReader &args, std::string_view option,
                  const std::string &text, Read read) {
    // Turns a complaint of the core into one such as "per: --channel: ...". Without this an
    // ArgumentError would pass through ReadCommand, which translates only station::ChoiceError.
    try {
        return read(text);
    } catch (const campaign::ArgumentError &error) {
        throw commandline::UsageError(args.Command() + ": " + std::string(option) + ": " +
                                      error.what());
    }
}

// An absent option and "0" stay distinct: no value means no cycle count, which per takes as
// running until interrupted and per-sweep refuses, while 0 is an accepted count.
std::optional<uint32_t> ReadCycles(commandline::ArgReader &args) {
    const std::optional<std::string> cycles = args.Option("--cycles");
    if (!cycles)
        return std::nullopt;
    // Parsed as a signed 32-bit number, so "-1" is seen as negative and refused instead of
    // wrapping to a huge count. The cast below is then exact, up to 2147483647.
    const std::optional<int32_t> n = platform::TryStrToInt(*cycles);
    if (!n || *n < 0)
        throw commandline::UsageError(args.Command() + ": --cycles needs a count from 0 up, not '" +
                                      *cycles + "'");
    return static_cast<uint32_t>(*n);
}

// Names as the profile's list shows them, with their place in it.
std::vector<per::ListItem> ReadItems(const std::vector<std::string> &names,
                                     const std::vector<std::string> &list, std::string_view what) {
    // An empty list of names gives an empty list of items, which is how per-sweep passes on an
    // option that was left out.
    std::vector<per::ListItem> items;
    for (const std::string &name : names)
        items.push_back({station::RequireItem(list, name, what), name});
    return items;
}

// --max-per, --csv and --json, as every PER campaign takes them.
PerRequest ReadPerRequest(const Session &session, commandline::ArgReader &args,
                          campaign::PerKind kind) {
    // Fills in only what both campaigns share; the caller still has to set the cycle count and the
    // points.
    PerRequest request;
    request.kind = kind;
    if (const std::optional<std::string> limit = args.Option("--max-per"))
        request.maxPer = ReadArgument(args, "--max-per", *limit, campaign::ParsePerLimit);
    request.results = ReadResultPaths(session, args);
    return request;
}

// Builds a plan of exactly one point. A setting whose option is absent keeps the value PerSetting
// starts with.
Action ReadPer(const Session &session, commandline::ArgReader &args) {
    PerRequest request = ReadPerRequest(session, args, campaign::PerKind::Run);
    request.plan.cyclesPerPoint = ReadCycles(args);
    per::PerSetting setting;
    if (const std::optional<std::string> channel = args.Option("--channel")) {
        const std::vector<int32_t> channels =
            ReadArgument(args, "--channel", *channel, campaign::ParseChannels);
        // The parser is the one the sweep uses for its list, so it can return several channels;
        // the count has to be checked before front() is taken.
        if (channels.size() != 1)
            throw commandline::UsageError("per: --channel takes one channel, not '" + *channel +
                                          "'");
        setting.channelMhz = channels.front();
    }
    const station::PageState &pages = session.Station().Pages();
    if (const std::optional<std::string> power = args.Option("--power"))
        setting.power = ReadItems({*power}, pages.powerNames, "power").front();
    if (const std::optional<std::string> mode = args.Option("--mode"))
        setting.mode = ReadItems({*mode}, pages.rfModeNames, "RF mode").front();
    // The request is complete from here on and is copied into the action, which may run long after
    // the arguments are gone.
    request.plan.points = {setting};
    return [request](Session &s) { return RunPer(s, request); };
}

// Needs both --cycles and --channels, while powers and modes may be left out. The names are
// resolved against the profile's lists here, so an unknown one stops the command before anything
// runs.
Action ReadPerSweep(const Session &session, commandline::ArgReader &args) {
    PerRequest request = ReadPerRequest(session, args, campaign::PerKind::Sweep);
    // A sweep that never ends is not a sweep.
    request.plan.cyclesPerPoint = ReadCycles(args);
    if (!request.plan.cyclesPerPoint)
        throw commandline::UsageError("per-sweep: --cycles is missing");
    const std::optional<std::string> channels = args.Option("--channels");
    if (!channels)
        throw commandline::UsageError("per-sweep: --channels is missing");
    // Returns an empty list for an absent option, so powers and modes share one path whether given
    // or not.
    const auto names = [&](std::string_view option) {
        const std::optional<std::string> text = args.Option(option);
        return text ? ReadArgument(args, option, *text, campaign::SplitNames)
                    : std::vector<std::string>{};
    };
    const station::PageState &pages = session.Station().Pages();
    const std::vector<per::ListItem> powers =
        ReadItems(names("--powers"), pages.powerNames, "power");
    const std::vector<per::ListItem> modes =
        ReadItems(names("--modes"), pages.rfModeNames, "RF mode");
    const std::vector<int32_t> mhz =
        ReadArgument(args, "--channels", *channels, campaign::ParseChannels);
    // The size is worked out from the three counts before any point is built, so an oversized
    // request is refused without filling memory. The message counts an omitted list as one: 4
    // channels, 2 powers and no modes read as 4 x 2 x 1, that is 8 points.
    if (const uint64_t size = campaign::SweepSize(mhz.size(), powers.size(), modes.size());
        size > campaign::kMaxSweepPoints)
        throw commandline::UsageError(
            "per-sweep: " + std::to_string(size) + " points (" + std::to_string(mhz.size()) +
            " channels x " + std::to_string(std::max<size_t>(powers.size(), 1)) + " powers x " +
            std::to_string(std::max<size_t>(modes.size(), 1)) + " modes), more than the " +
            std::to_string(campaign::kMaxSweepPoints) + " a sweep may have");
    // Stays below the size check, which bounds how many points can be made here.
    request.plan.points = campaign::SweepPoints(mhz, powers, modes);
    return [request](Session &s) { return RunPer(s, request); };
}

// Stop gives no outcome to pass on, so the command ends with an empty one.
Action ReadPerStop(const Session &, commandline::ArgReader &) {
    return [](Session &s) {
        s.Per().Stop();
        return link::Outcome{};
    };
}

// The text goes to SetChannel as typed. Nothing here checks that it is a number, so any complaint
// about it comes when the action runs.
Action ReadPerSetChannel(const Session &, commandline::ArgReader &args) {
    const std::string text = args.Positional("MHZ");
    return [text](Session &s) { return s.Per().SetChannel(s.Context(), text); };
}

// The name is looked up while the line is read, and its place in the profile's list travels with
// it into the action.
Action ReadPerSetPower(const Session &session, commandline::ArgReader &args) {
    const std::string name = args.Positional("NAME");
    const per::ListItem power{
        station::RequireItem(session.Station().Pages().powerNames, name, "power"), name};
    return [power](Session &s) { return s.Per().SetPower(s.Context(), power); };
}

// Resolved like the power above, but against the list of RF modes; ReadCommand turns a rejected
// choice into a usage error that names the command.
Action ReadPerSetRfMode(const Session &session, commandline::ArgReader &args) {
    const std::string name = args.Positional("NAME");
    const per::ListItem mode{
        station::RequireItem(session.Station().Pages().rfModeNames, name, "RF mode"), name};
    return [mode](Session &s) { return s.Per().SetRfMode(s.Context(), mode); };
}

} // namespace

// CommandTable keeps these entries in the order given here and fills in their page. The text
// fields are views, so they must point at strings that outlive the table, as literals do.
std::vector<CommandSpec> PerCommands() {
    return {
        {"burn-id", "tx|rx", "\"Tx Download\" / \"Rx Download\"", "kestran-cli burn-id rx",
         ReadBurnId},
        {"per",
         "[--channel MHZ] [--power NAME] [--mode NAME] [--cycles N] [--max-per X] "
         "[--csv FILE|-] [--json FILE]",
         "\"PER\" with the PER settings given, N meter cycles, \"Stop\", then a summary; "
         "without --cycles until Ctrl-C, on the wall clock",
         "kestran-cli per --channel 2440 --cycles 100 --max-per 0.05 --csv soak.csv", ReadPer},
        {"per-sweep",
         "--channels LIST [--powers LIST] [--modes LIST] --cycles N [--max-per X] "
         "[--csv FILE|-] [--json FILE]",
         "PER over every channel, power and mode listed, N cycles each, then a table of the "
         "points",
         "kestran-cli per-sweep --channels 2402:2480:26 --powers 7dbm,0dbm --cycles 20",
         ReadPerSweep},
        {"per-stop", "", "\"Stop\": the PER timers off, nothing sent", "kestran-cli per-stop",
         ReadPerStop},
        {"per-set-channel", "MHZ", "PER \"Set_Channel\" on both boards the last per opened",
         "kestran-cli per-set-channel 2480", ReadPerSetChannel},
        {"per-set-power", "NAME", "PER \"Set_Power\" on the TX board the last per opened",
         "kestran-cli per-set-power 5dbm", ReadPerSetPower},
        {"per-set-rf-mode", "NAME", "PER \"Set_RF_Mode\" on both boards the last per opened",
         "kestran-cli per-set-rf-mode Zigbee_250K", ReadPerSetRfMode},
    };
}

} // namespace kestran::cli
