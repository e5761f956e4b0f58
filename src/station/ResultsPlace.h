#pragma once
// Where a front end records its runs and which server it sends them to: what its command line
// says, else the station's settings.

#include "station/Settings.h"

#include <filesystem>
#include <optional>
#include <string>

namespace kestran::station {

// What a command line says; none where it is silent.
struct ResultsOptions {
    std::optional<std::string> results; // a database, or "none"
    std::optional<std::string> server;  // a server; empty for "none"
};

struct ResultsPlace {
    std::optional<std::filesystem::path> file; // none: recording is off
    std::optional<std::string> server;         // none: no server
};

// `settingsApply`: the settings fill in what the command line leaves out; otherwise only the
// command line counts.
ResultsPlace ResultsPlaceOf(const ResultsOptions &options, const StationSettings &settings,
                            bool settingsApply);

} // namespace kestran::station
