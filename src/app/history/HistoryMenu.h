#pragma once
// The window's Results menu: "History..." opens the station's recorded runs (HistoryWindow);
// "Report..." writes a report of its plans' runs and opens it in the system's browser;
// "Record runs" turns the window's own recording on and off, a choice kept between sessions.

#include "results/report/ReportFile.h"
#include "station/Settings.h"

#include <QMainWindow>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

// Adds the menu to `window`'s menu bar, the window growing by the bar when it had none.
// `database` is the station's results database (station::StationSettings); `choices` the file
// that keeps "Record runs" (none: the choice lasts the session). A build that keeps no results
// database adds nothing and returns null.

namespace kestran::app {

class HistoryWindow;
class WindowRecords;

// What Report... asks and does; each one left empty is the window's own.
struct ReportHooks {
    std::function<std::optional<results::ReportRequest>()> ask; // the filters; none: cancelled
    std::function<QString()> chooseFile;                        // where; empty: cancelled
    std::function<void(const QString &)> tell;                  // why no report was written
    std::function<void(const QString &)> open;                  // the file, in a browser
};

HistoryWindow *AddHistoryMenu(QMainWindow &window, const std::filesystem::path &database,
                              WindowRecords &records, const std::filesystem::path &choices,
                              ReportHooks reporting = {});

// Sends the window's runs to the lab's server (the settings' results_server, which is set) in
// the background as they end, and what earlier sessions left; while runs wait, the status bar
// says why. Closing the window stops the sending within moments. A build that keeps no
// results database sends nothing.
void SendRunsToServer(QMainWindow &window, const std::filesystem::path &database,
                      WindowRecords &records, const station::StationSettings &settings);

} // namespace kestran::app
