// A build without the database libraries keeps no runs: the window has no Results menu.

#include "app/history/HistoryMenu.h"

namespace kestran::app {

HistoryWindow *AddHistoryMenu(QMainWindow &, const std::filesystem::path &, WindowRecords &,
                              const std::filesystem::path &, ReportHooks) {
    return nullptr;
}

void SendRunsToServer(QMainWindow &, const std::filesystem::path &, WindowRecords &,
                      const station::StationSettings &) {}

} // namespace kestran::app
