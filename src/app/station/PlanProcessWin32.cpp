#ifdef _WIN32

#include "app/station/PlanProcess.h"

#include <windows.h>

namespace kestran::app {

// The runner gets a hidden console of its own (the window has none to share) in a process
// group of its own, so that a Ctrl-Break sent there reaches it and nothing else.
void PrepareStoppableChild(QProcess &process) {
    process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments *arguments) {
        arguments->flags |= CREATE_NEW_PROCESS_GROUP | CREATE_NO_WINDOW;
    });
}

// QProcess::terminate posts WM_CLOSE, which a console program never sees. The runner takes
// Ctrl-Break as SIGTERM; a console event is sent on the sender's console, so the window joins
// the runner's for the moment it takes. Without it the runner is killed after the wait.
void AskChildToEnd(QProcess &process) {
    const auto group = static_cast<DWORD>(process.processId());
    if (group == 0 || !AttachConsole(group))
        return;
    GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, group);
    FreeConsole();
}

} // namespace kestran::app

#endif
