// The RF page's controls as commands.

#include "cli/commands/Commands.h"

#include "campaign/Arguments.h"
#include "cli/campaigns/RxSweepRunner.h"
#include "commandline/UsageError.h"
#include "platform/IntegerText.h"
#include "results/RecordedCommands.h"
#include "rf/Carrier.h"
#include "rf/CarrierData.h"
#include "rf/PaControl.h"
#include "rf/RadioSettings.h"
#include "rf/RxCommands.h"
#include "rf/TxBurst.h"

namespace kestran::cli {

namespace {

// "--pa" ticks the PA box; "--tx"/"--rx" pick the PA selectors by name.
rf::PaSelection ReadPa(const Session &session, commandline::ArgReader &args, bool ticked) {
    // The flag is read on the left of the || on purpose: with ticked already true, as for
    // set-gpio, the other order would skip the call and leave a given --pa unread when ReadCommand
    // calls Finish.
    ticked = args.Flag("--pa") || ticked;
    const std::optional<std::string> tx = args.Option("--tx");
    const std::optional<std::string> rx = args.Option("--rx");
    // The station makes the selection while the line is read, so the actions below carry a
    // finished one.
    return session.Station().ChoosePa(ticked, tx, rx);
}

// Runs through the results wrapper instead of calling the link check directly, so that the
// session's recorder is handed in as well.
Action ReadSwbSp(const Session &, commandline::ArgReader &) {
    return [](Session &s) { return results::RecordedSwbSp(s.Context(), s.Recorder()); };
}

Action ReadCarrier(const Session &session, commandline::ArgReader &args) {
    const rf::PaSelection pa = ReadPa(session, args, false);
    return [pa](Session &s) { return rf::Carrier(s.Context(), pa); };
}

// The hop flag and the PA selection are both settled before the action is made, which then holds
// plain copies.
Action ReadCarrierData(const Session &session, commandline::ArgReader &args) {
    const bool hop = args.Flag("--hop");
    const rf::PaSelection pa = ReadPa(session, args, false);
    return [hop, pa](Session &s) { return rf::CarrierData(s.Context(), hop, pa); };
}

Action ReadTx(const Session &session, commandline::ArgReader &args) {
    const rf::PaSelection pa = ReadPa(session, args, false);
    const std::optional<std::string> count = args.Option("--count");
    // This is a place in the list, not a number of packets: "unlimited" gives 0 and "1000" gives
    // 1. Leaving the option out gives 0, the same as "unlimited".
    const int countIndex = count ? static_cast<int>(commandline::ChooseWord(
                                       *count, {"unlimited", "1000"}, "packet count"))
                                 : 0;
    // The place of the word is cast to rf::TxPayload, so "prbs9", "0x55" and "0x0f" must stay in
    // the order of that enum. Read after the options have been taken.
    const auto payload = static_cast<rf::TxPayload>(commandline::ChooseWord(
        args.Positional("the payload"), {"prbs9", "0x55", "0x0f"}, "payload"));
    return [payload, countIndex, pa](Session &s) {
        return rf::TxBurst(s.Context(), payload, countIndex, pa);
    };
}

Action ReadRxTest(const Session &session, commandline::ArgReader &args) {
    const rf::PaSelection pa = ReadPa(session, args, false);
    return [pa](Session &s) { return rf::RxTest(s.Context(), pa); };
}

// Reads everything into a request that the action copies. Only --channels is required; the rest
// keeps the defaults of the plan or stays empty.
Action ReadRxSweep(const Session &session, commandline::ArgReader &args) {
    RxSweepRequest request;
    request.plan.pa = ReadPa(session, args, false);
    const std::optional<std::string> channels = args.Option("--channels");
    if (!channels)
        throw commandline::UsageError("rx-sweep: --channels is missing");
    // ReadCommand translates station::ChoiceError only, so the parser's ArgumentError has to
    // become a usage error here, with the command and option put in front.
    try {
        request.plan.channels = campaign::ParseChannels(*channels);
    } catch (const campaign::ArgumentError &error) {
        throw commandline::UsageError(std::string("rx-sweep: --channels: ") + error.what());
    }
    if (const std::optional<std::string> listen = args.Option("--listen-ms")) {
        const std::optional<int32_t> ms = platform::TryStrToInt(*listen);
        // Zero and negative times are refused before the cast to unsigned, where -5 would turn
        // into a wait of weeks. So "0" is an error and "1" is the shortest time accepted.
        if (!ms || *ms < 1)
            throw commandline::UsageError(
                "rx-sweep: --listen-ms needs milliseconds from 1 up, not '" + *listen + "'");
        request.plan.listenMs = static_cast<uint32_t>(*ms);
    }
    request.results = ReadResultPaths(session, args);
    return [request](Session &s) { return RunRxSweep(s, request); };
}

// Only the outcome is passed on; the rest of what ReadRxCount returns is dropped, since an Action
// has no way to hand back a value.
Action ReadRxCount(const Session &, commandline::ArgReader &) {
    return [](Session &s) { return rf::ReadRxCount(s.Context()).outcome; };
}

// As with the count, the result is cut down to its outcome, which decides the exit status.
Action ReadRssi(const Session &, commandline::ArgReader &) {
    return [](Session &s) { return rf::ReadRssi(s.Context()).outcome; };
}

// Keeps the text as typed for rf::SetChannel, so it is not checked while a script is being read,
// unlike the names of powers and modes.
Action ReadSetChannel(const Session &, commandline::ArgReader &args) {
    const std::string text = args.Positional("MHZ");
    return [text](Session &s) { return rf::SetChannel(s.Context(), text); };
}

// Both the index and the name are kept, because rf::SetPower takes the two together; they must
// come from the same lookup.
Action ReadSetPower(const Session &session, commandline::ArgReader &args) {
    const std::string name = args.Positional("NAME");
    const int index = station::RequireItem(session.Station().Pages().powerNames, name, "power");
    return [index, name](Session &s) { return rf::SetPower(s.Context(), index, name); };
}

// An unknown mode is refused while the line is read, so in a script it stops the run before the
// first command.
Action ReadSetRfMode(const Session &session, commandline::ArgReader &args) {
    const std::string name = args.Positional("NAME");
    const int index = station::RequireItem(session.Station().Pages().rfModeNames, name, "RF mode");
    return [index, name](Session &s) { return rf::SetRfMode(s.Context(), index, name); };
}

// "Set_Gpio" can be clicked only with the PA box ticked.
Action ReadSetGpio(const Session &session, commandline::ArgReader &args) {
    // Passing true ticks the box whether or not --pa is given, so "set-gpio --tx PB2 --rx PB3"
    // needs no flag.
    const rf::PaSelection pa = ReadPa(session, args, true);
    return [pa](Session &s) { return rf::SetGpio(s.Context(), pa); };
}

// Takes no PA options: neither the box nor the pins are read, and the action needs nothing but the
// session's context.
Action ReadPaOff(const Session &, commandline::ArgReader &) {
    return [](Session &s) { return rf::DisablePa(s.Context()); };
}

} // namespace

// Each entry ties a name to its reader above. The synopsis is written by hand, so an option added
// to a reader, or to ReadPa, which several share, has to be added here as well.
std::vector<CommandSpec> RfCommands() {
    return {
        {"swb-sp", "", "\"SWB SP\": link check", "kestran-cli swb-sp", ReadSwbSp},
        {"carrier", "[--pa [--tx PIN] [--rx PIN]]", "\"Carrier\": single-tone carrier",
         "kestran-cli carrier --pa --tx PA0 --rx PA1", ReadCarrier},
        {"carrier-data", "[--hop] [--pa [--tx PIN] [--rx PIN]]",
         "\"CarrierData\", \"Hop\" ticked with --hop", "kestran-cli carrier-data --hop",
         ReadCarrierData},
        {"tx", "prbs9|0x55|0x0f [--count unlimited|1000] [--pa [--tx PIN] [--rx PIN]]",
         "TX packet burst", "kestran-cli tx prbs9 --count 1000", ReadTx},
        {"rx-test", "[--pa [--tx PIN] [--rx PIN]]", "\"RxTest\"", "kestran-cli rx-test",
         ReadRxTest},
        {"rx-sweep",
         "--channels LIST [--listen-ms N] [--csv FILE|-] [--json FILE] [--pa [--tx PIN] "
         "[--rx PIN]]",
         "per channel \"Set_Channel\", \"RxTest\", N ms (default 1000) of packets, "
         "\"Read_Rx_Cnt\" and \"ReadRssi\"; then a table",
         "kestran-cli rx-sweep --channels 2402:2480:2 --csv rx.csv", ReadRxSweep},
        {"read-rx-count", "", "\"Read_Rx_Cnt\"", "kestran-cli read-rx-count", ReadRxCount},
        {"read-rssi", "", "\"ReadRssi\"", "kestran-cli read-rssi", ReadRssi},
        {"set-channel", "MHZ", "RF \"Set_Channel\"", "kestran-cli set-channel 2426",
         ReadSetChannel},
        {"set-power", "NAME", "RF \"Set_Power\", NAME from the profile's power list",
         "kestran-cli set-power 0dbm", ReadSetPower},
        {"set-rf-mode", "NAME", "RF \"Set_RF_Mode\", NAME from the profile's mode list",
         "kestran-cli set-rf-mode BLE_1M", ReadSetRfMode},
        {"set-gpio", "[--tx PIN] [--rx PIN]", "\"Set_Gpio\" with the PA box ticked",
         "kestran-cli set-gpio --tx PB2 --rx PB3", ReadSetGpio},
        {"pa-off", "", "unticking \"PA\"", "kestran-cli --chip kr2402_pa.ini pa-off", ReadPaOff},
    };
}

} // namespace kestran::cli
