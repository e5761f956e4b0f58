/*
 * Builds a station's settings from its settings file, filling each gap with the host, the user or
 * a default path. The paths come from the user's folders and may be empty, which the reader takes
 * as no file. Reading always yields a record, even when the settings file is too large to load.
 */
#include "station/Settings.h"

#include "platform/Host.h"
#include "platform/UserFolder.h"
#include "profiles/IniFile.h"

namespace kestran::station {

using platform::UserFolder;

std::filesystem::path SettingsFile() {
    const std::filesystem::path folder = UserFolder("XDG_CONFIG_HOME", ".config", "APPDATA");
    // An empty folder stays empty; joining it would give a relative "station.ini" in the working
    // directory.
    return folder.empty() ? folder : folder / "station.ini";
}

std::filesystem::path DefaultResultsFile() {
    const std::filesystem::path folder =
        UserFolder("XDG_DATA_HOME", ".local/share", "LOCALAPPDATA");
    return folder.empty() ? folder : folder / "results.sqlite";
}

std::optional<std::filesystem::path> ResultsFileSetting(const std::string &text) {
    if (profiles::LowerAscii(text) == "none")
        return std::nullopt;
    return std::filesystem::path(text);
}

StationSettings ReadStationSettings() {
    StationSettings settings;
    profiles::IniFile file;
    const std::filesystem::path path = SettingsFile();
    // When the file is too large, `file` stays empty and every key below falls back to its
    // default.
    try {
        if (!path.empty())
            file = profiles::IniFile::Load(path);
    } catch (const profiles::IniFileTooLarge &) {
    }
    // A key with nothing after it counts as absent, so "name =" still gives the host name.
    const auto value = [&](std::string_view key) -> std::optional<std::string> {
        std::optional<std::string> text = file.ReadString("station", key);
        return text && !text->empty() ? text : std::nullopt;
    };
    settings.station = value("name").value_or(platform::HostName());
    const std::string user = platform::UserName();
    settings.operatorName = value("operator").value_or(user.empty() ? "unknown" : user);
    const std::filesystem::path fallback = DefaultResultsFile();
    // "none" ends here with no file; it must not go on to the default path.
    if (const std::optional<std::string> results = value("results"))
        settings.resultsFile = ResultsFileSetting(*results);
    else if (!fallback.empty())
        settings.resultsFile = fallback;
    settings.resultsServer = value("results_server");
    settings.resultsServerTimeout = value("results_server_timeout");
    return settings;
}

} // namespace kestran::station
