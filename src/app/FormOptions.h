#pragma once
// What the main window is built on: where its profile folder lies, the adapter library and
// clock every command runs against, and how it shows a modal message.

#include "link/AdapterLibrary.h"
#include "platform/Clock.h"
#include "profiles/ChipProfile.h"

#include <QString>

#include <functional>

struct FormOptions {
    kestran::link::AdapterLibrary &adapter;
    kestran::platform::Clock &clock;
    // The folder that holds config/; empty means the executable's folder.
    QString baseFolder{};
    // Shown permanently in the status bar: which adapter library the commands reach.
    QString backendName{};
    // Shows a message to the operator; empty means a modal message box.
    std::function<void(const QString &)> showMessage{};
    // Told the profile of every chip the window selects (at start-up and on each choice),
    // so that a simulated bench can carry boards of that chip type.
    std::function<void(const kestran::profiles::CHIP_S &)> chipSelected{};
    // The profile folder; empty means config in the base folder.
    QString profileFolder{};
};
