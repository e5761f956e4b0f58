#pragma once
// What the main window is built on: where its profile folder lies, the adapter library and
// clock every command runs against, and how it shows a modal message.

#include "link/AdapterLibrary.h"
#include "platform/Clock.h"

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
};
