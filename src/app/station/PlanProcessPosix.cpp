#ifndef _WIN32

#include "app/station/PlanProcess.h"

namespace kestran::app {

void PrepareStoppableChild(QProcess &) {}

// The runner takes SIGTERM as Ctrl-C: the step under way ends, the records say interrupted.
void AskChildToEnd(QProcess &process) {
    process.terminate();
}

} // namespace kestran::app

#endif
