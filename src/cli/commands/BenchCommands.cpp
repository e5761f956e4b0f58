// What the simulated bench itself offers beyond the pages' controls.

#include "cli/commands/Commands.h"

#include "commandline/UsageError.h"
#include "sim/SimulatedBench.h"

#include <sstream>

namespace kestran::cli {

namespace {

// The adapter is checked while the line is read, so a script holding this command is refused
// before its first line runs. The action asks the session for the bench again instead of keeping a
// pointer.
Action ReadBenchState(const Session &session, commandline::ArgReader &) {
    if (session.Station().Adapter().Simulated() == nullptr)
        throw commandline::UsageError("bench-state: there is no simulated bench to look at");
    return [](Session &s) {
        // Split so that each board gets its own log entry; getline yields no extra empty line for
        // a final line break.
        std::istringstream lines(s.Station().Adapter().Simulated()->DescribeBoards());
        for (std::string line; std::getline(lines, line);)
            s.Log().Append(line);
        return link::Outcome{};
    };
}

} // namespace

std::vector<CommandSpec> BenchCommands() {
    return {
        {"bench-state", "",
         "what each board of the simulated bench is doing, one line each (the window's "
         "Bench menu shows the same; no page logs it)",
         "kestran-cli --sim no-usb=1 bench-state", ReadBenchState},
    };
}

} // namespace kestran::cli
