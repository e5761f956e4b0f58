#pragma once
// What the main window is built on: the bench station, where its profile folder lies, and
// how it shows a modal message.

#include "app/bench/WindowRecords.h"
#include "campaign/WallClock.h"
#include "station/Station.h"

#include <QString>

#include <functional>

namespace kestran::app {

struct FormOptions {
    // What the window stands on: profiles, chip choice, adapter backend, PER run.
    kestran::station::Station &station;
    // The folder that holds config/; empty means the executable's folder.
    QString baseFolder{};
    // Shows a message to the operator; empty means a modal message box.
    std::function<void(const QString &)> showMessage{};
    // The profile folder; empty means config in the base folder.
    QString profileFolder{};
    // Asks where to save a file (caption, suggested name, filter; empty answer: cancelled);
    // empty means a file dialog.
    std::function<QString(const QString &, const QString &, const QString &)> chooseSaveFile{};
    // Stamps the PER results with calendar time; nullptr means the machine's clock.
    kestran::campaign::WallClock *wallClock = nullptr;
    // Where the window records what it runs; by default nowhere.
    WindowRecords::Options records{};
    // Asks the operator a yes-or-no question; true for yes. Empty means a message box.
    std::function<bool(const QString &)> confirm{};
};

} // namespace kestran::app
