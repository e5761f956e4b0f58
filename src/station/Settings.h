#pragma once
// Where a station keeps its results and what it calls itself, from the environment and the
// station's settings file. The settings file is `kestran/station.ini` in the user's settings
// folder ($XDG_CONFIG_HOME, else ~/.config; %APPDATA% on Windows):
//
//   [station]
//   name = line-3-bench-2          ; the station in every record (default: the host name)
//   operator = ann                 ; the operator (default: the user)
//   results = /data/kestran.sqlite ; the results database, or "none"
//   results_server = service=lab   ; the lab's server (ServerTarget.h); never a password
//   results_server_timeout = 30    ; seconds a statement may wait for the server
//
// Command-line options given to a front end go before any of these.

#include <filesystem>
#include <optional>
#include <string>

namespace kestran::station {

struct StationSettings {
    std::string station;      // never empty
    std::string operatorName; // never empty: "unknown" when nothing tells
    // The results database; none: recording is off ("none").
    std::optional<std::filesystem::path> resultsFile;
    std::optional<std::string> resultsServer;
    std::optional<std::string> resultsServerTimeout; // whole seconds, as written
};

// The settings file's path; empty when no settings folder can be told.
std::filesystem::path SettingsFile();
// $XDG_DATA_HOME/kestran/results.sqlite (~/.local/share when unset), results.sqlite in
// %LOCALAPPDATA%\Kestran on Windows; empty when neither the variable nor a home folder is set.
std::filesystem::path DefaultResultsFile();

// The settings file (when there is one) over the defaults. A settings file that cannot be
// read is as none.
StationSettings ReadStationSettings();

// "none" (any letter case) turns recording off; anything else names the database.
std::optional<std::filesystem::path> ResultsFileSetting(const std::string &text);

} // namespace kestran::station
