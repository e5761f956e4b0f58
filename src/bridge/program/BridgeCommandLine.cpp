/*
 * Turns the command line's words into a BridgeCommandLine and throws UsageError, led by the
 * program's name, for a value it cannot use. Options are taken through a single ArgReader; the
 * check on how they combine comes after the reader's Finish. A help request cuts this short and
 * leaves the other settings at their defaults. The usage text is a literal kept by hand, so a new
 * option has to be added there as well as to the parser.
 */
#include "bridge/program/BridgeCommandLine.h"

#include "commandline/ArgReader.h"
#include "commandline/UsageError.h"
#include "platform/IntegerText.h"

#include <algorithm>
#include <array>

namespace kestran::bridge {

namespace {

constexpr std::string_view kProgram = "kestran-bridge";

struct DrillOption {
    std::string_view name;
    DrillKind kind;
};

constexpr std::array<DrillOption, 3> kDrillOptions = {{
    {"--abort-after", DrillKind::Abort},
    {"--hang-after", DrillKind::Hang},
    {"--garble-after", DrillKind::Garble},
}};

int32_t Integer(std::string_view option, const std::string &value) {
    const std::optional<int32_t> number = platform::TryStrToInt(value);
    if (!number)
        throw commandline::UsageError(std::string(kProgram) + ": " + std::string(option) + ": '" +
                                      value + "' is not an integer");
    return *number;
}

// Asks for every drill option in turn, even after one is found, so that two different ones are
// refused whatever their order on the command line. Empty when none is given.
std::optional<FailureDrill> ReadDrill(commandline::ArgReader &args) {
    std::optional<FailureDrill> drill;
    for (const DrillOption &option : kDrillOptions) {
        const std::optional<std::string> value = args.Option(option.name);
        if (!value)
            continue;
        if (drill)
            throw commandline::UsageError(std::string(kProgram) + ": one failure drill at a time");
        const int32_t calls = Integer(option.name, *value);
        // Checked before the cast below, which would turn -1 into 4294967295 calls. 0 is allowed
        // and makes the very first reply fail.
        if (calls < 0)
            throw commandline::UsageError(std::string(kProgram) + ": " + std::string(option.name) +
                                          " needs a count of calls, 0 or more");
        drill = FailureDrill{option.kind, static_cast<uint32_t>(calls)};
    }
    return drill;
}

// Rethrows the simulator's own error as a UsageError, the one type main catches to print the usage
// and return kExitUsage.
sim::SimFault ParseFault(const std::string &text) {
    try {
        return sim::ParseSimFault(text);
    } catch (const sim::SimFaultError &error) {
        throw commandline::UsageError(std::string(kProgram) + ": " + error.what());
    }
}

} // namespace

BridgeCommandLine ParseBridgeCommandLine(const std::vector<std::string> &args) {
    commandline::ArgReader reader(std::string(kProgram), args);
    BridgeCommandLine line;
    // The reader takes a word with one dash for a value, so "-h" is looked for as it stands.
    line.help = reader.Flag("--help") || std::find(args.begin(), args.end(), "-h") != args.end();
    // Returns before anything else is read, so a help request is answered even beside arguments
    // that would not parse.
    if (line.help)
        return line;
    line.simulated = reader.Flag("--simulated");
    // Kept as text for now: whether the option was given at all matters below, and its number is
    // read only after Finish.
    const std::optional<std::string> family = reader.Option("--chip-family");
    // Repeats until the reader has no further --sim, so the faults keep the order in which they
    // were typed.
    while (const std::optional<std::string> fault = reader.Option("--sim"))
        line.faults.push_back(ParseFault(*fault));
    line.clientClock = reader.Flag("--client-clock");
    line.trace = reader.Flag("--trace");
    line.drill = ReadDrill(reader);
    if (!line.simulated)
        line.library = reader.Positional("the adapter library (or --simulated)");
    reader.Finish();

    if (family)
        line.chipFamily = Integer("--chip-family", *family);
    // Tests `family`, not chipFamily, because "--chip-family 0" equals the default and would
    // otherwise pass unnoticed beside a library.
    if (!line.simulated && (family || !line.faults.empty() || line.clientClock || line.trace))
        throw commandline::UsageError(
            std::string(kProgram) +
            ": --chip-family, --sim, --client-clock and --trace need --simulated");
    return line;
}

std::string_view BridgeUsage() {
    return "Usage: kestran-bridge LIBRARY [DRILL]\n"
           "       kestran-bridge --simulated [--chip-family N] [--sim FAULT]... [--client-clock]\n"
           "                      [--trace] [DRILL]\n"
           "\n"
           "Serves an adapter library to one client over standard input and output.\n"
           "\n"
           "  LIBRARY             the adapter library file to load and serve\n"
           "  --simulated         serve the simulated bench instead, on the wall clock\n"
           "  --chip-family N     the simulated boards' chip family (swire_laddr), default 0\n"
           "  --sim FAULT         a fault of the simulated bench, as kestran-cli --sim names it\n"
           "  --client-clock      the simulated bench keeps the client's time, each call\n"
           "                      costing 1 ms (for tests and headless runs)\n"
           "  --trace             every adapter call on standard error as it completes\n"
           "\n"
           "DRILL, a failure on purpose for tests, after answering N calls:\n"
           "  --abort-after N     abort\n"
           "  --hang-after N      stop answering\n"
           "  --garble-after N    send a malformed frame instead of the next reply\n";
}

} // namespace kestran::bridge
