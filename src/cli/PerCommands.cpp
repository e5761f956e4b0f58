// The PER page's controls as commands.

#include "cli/Commands.h"

#include "cli/PerRunner.h"
#include "cli/UsageError.h"
#include "per/IdBurning.h"
#include "per/PerSettings.h"
#include "platform/IntegerText.h"

namespace kestran::cli {

namespace {

Action ReadBurnId(const Session &, ArgReader &args) {
    // ChooseWord gives the word's place in the list, so the list must keep the order of
    // per::BoardId: "rx" is 1.
    const auto id =
        static_cast<per::BoardId>(ChooseWord(args.Positional("tx|rx"), {"tx", "rx"}, "board ID"));
    return [id](Session &s) { return per::IdBurning(s.Station().Bench(), s.Log(), id); };
}

// Reads and checks the words only; RunPer does the work when the returned action runs. Without
// --cycles the count stays empty, which RunCycles takes as no end.
Action ReadPer(const Session &session, ArgReader &args) {
    PerPlan plan;
    if (const std::optional<std::string> cycles = args.Option("--cycles")) {
        const std::optional<int32_t> n = platform::TryStrToInt(*cycles);
        // Zero is allowed: RunCycles then starts the run, does no cycle and stops it, leaving a
        // CSV with its header alone. Refusing negatives here keeps the cast below from turning -1
        // into 4294967295.
        if (!n || *n < 0)
            throw UsageError("per: --cycles needs a count from 0 up, not '" + *cycles + "'");
        plan.cycles = static_cast<uint32_t>(*n);
    }
    plan.csvPath = args.Option("--csv");
    // Rows written over log lines would spoil both files.
    if (plan.csvPath && session.IsLogFile(*plan.csvPath))
        throw UsageError("per: --csv " + QuotedPath(*plan.csvPath) + " is the --log file");
    // Captured by value, because the local plan is gone by the time the action runs.
    return [plan](Session &s) { return RunPer(s, plan); };
}

Action ReadPerStop(const Session &, ArgReader &) {
    return [](Session &s) {
        s.Per().Stop();
        return link::Outcome{};
    };
}

// The frequency goes on as typed; this reader does not check that it is a number.
Action ReadPerSetChannel(const Session &, ArgReader &args) {
    const std::string text = args.Positional("MHZ");
    return [text](Session &s) { return per::SetPerChannel(s.Context(), s.Per().Boards(), text); };
}

Action ReadPerSetPower(const Session &session, ArgReader &args) {
    const std::string name = args.Positional("NAME");
    // An unknown name is refused while the command is read, before the action exists. The action
    // carries both the index found and the name typed.
    const int index = station::RequireItem(session.Station().Pages().powerNames, name, "power");
    return [index, name](Session &s) {
        return per::SetPerPower(s.Context(), s.Per().Boards(), index, name);
    };
}

Action ReadPerSetRfMode(const Session &session, ArgReader &args) {
    const std::string name = args.Positional("NAME");
    const int index = station::RequireItem(session.Station().Pages().rfModeNames, name, "RF mode");
    return [index, name](Session &s) {
        return per::SetPerRfMode(s.Context(), s.Per().Boards(), index, name);
    };
}

} // namespace

// Each row holds the name, the arguments, the help text, an example and the reader that turns the
// words into an action.
std::vector<CommandSpec> PerCommands() {
    return {
        {"burn-id", "tx|rx", "\"Tx Download\" / \"Rx Download\"", "kestran-cli burn-id rx",
         ReadBurnId},
        {"per", "[--cycles N] [--csv FILE|-]",
         "\"PER\": N meter cycles, then \"Stop\"; without --cycles until Ctrl-C, on the wall "
         "clock",
         "kestran-cli per --cycles 100 --csv soak.csv", ReadPer},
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
