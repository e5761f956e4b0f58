#pragma once
// "kestran-cli results ...": the station's recorded runs (list, show, export, compare) and
// sending them to the lab's server (sync); and the server's setting for every run.

#include "cli/GlobalOptions.h"
#include "cli/io/Output.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kestran::cli {

inline constexpr std::string_view kResultsCommand = "results";
// "kestran-cli report ... --html FILE": a report of the plans' runs, as one HTML file.
inline constexpr std::string_view kReportCommand = "report";

// `options.command` begins with "results" or "report"; `programFolder` is kestran-cli's.
// Returns the exit status.
int RunResultsCommand(const GlobalOptions &options, Output &out, Output &err,
                      const std::filesystem::path &programFolder);

// Throws UsageError for a server (station::ResultsPlace) libpq cannot read or one holding a
// password.
void CheckServer(const std::optional<std::string> &server);

// Sends what `file` has not sent; a server that cannot take them is said on `err`, the runs
// wait for the next send.
void SendToServer(const std::filesystem::path &file, const std::string &server, Output &err);

} // namespace kestran::cli
