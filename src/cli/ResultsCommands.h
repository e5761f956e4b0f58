#pragma once
// "kestran-cli results ...": the station's recorded runs (list, show, export, compare) and
// sending them to the lab's server (sync); and the server's setting for every run.

#include "cli/CliEnvironment.h"
#include "cli/GlobalOptions.h"
#include "cli/io/Output.h"
#include "results/server/ServerTarget.h"
#include "station/Settings.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kestran::cli {

inline constexpr std::string_view kResultsCommand = "results";
// "kestran-cli report ... --html FILE": a report of the plans' runs, as one HTML file.
inline constexpr std::string_view kReportCommand = "report";

// `options.command` begins with "results" or "report". Returns the exit status. Start-up ends
// (an interrupt is honoured, not the end of the process) when sync begins to send.
int RunResultsCommand(const GlobalOptions &options, const CliEnvironment &environment, Output &out,
                      Output &err);

// Throws UsageError for a server (station::ResultsPlace) libpq cannot read or one holding a
// password.
void CheckServer(const GlobalOptions &options, const station::StationSettings &settings,
                 const std::optional<std::string> &server);

// The lab's server `server` names (station::ResultsPlace's), with the settings' timeout. Throws
// ServerTargetError naming the setting that is wrong.
results::ServerTarget ServerTargetOf(const GlobalOptions &options,
                                     const station::StationSettings &settings,
                                     const std::string &server);

// Sends what `file` has not sent; a server that cannot take them is said on `err`, the runs
// wait for the next send.
void SendToServer(const std::filesystem::path &file, const results::ServerTarget &server,
                  Output &err);

} // namespace kestran::cli
