#pragma once
// The commands of kestran-cli, one per control of the three pages. A command line is first
// read into an Action (so that a script's every line is checked before the first runs),
// then the Action runs against the session.

#include "cli/Session.h"
#include "commandline/ArgReader.h"
#include "link/Outcome.h"
#include "station/Commands.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kestran::cli {

// Runs the command; its outcome decides the exit status.
using Action = std::function<link::Outcome(Session &)>;

struct CommandSpec {
    std::string_view name;
    std::string_view synopsis; // the arguments after the name
    std::string_view summary;  // the control it stands for
    std::string_view example;  // one real command line
    // Reads the arguments (throwing commandline::UsageError) into what runs the command.
    Action (*read)(const Session &session, commandline::ArgReader &args);
    station::Page page = station::Page::Rf; // set by CommandTable, from station::Commands
};

std::vector<CommandSpec> RfCommands();
std::vector<CommandSpec> PmCommands();
std::vector<CommandSpec> PerCommands();
std::vector<CommandSpec> BenchCommands();

// Every command, in page order.
const std::vector<CommandSpec> &CommandTable();

// `words` is the command's name and its arguments. Throws commandline::UsageError.
Action ReadCommand(const Session &session, const std::vector<std::string> &words);

// Whether the command `words` (read by ReadCommand without error) writes a CSV to standard
// output.
bool WritesCsvToStandardOutput(const std::vector<std::string> &words);

} // namespace kestran::cli
