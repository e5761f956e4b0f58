#ifndef _WIN32

#include "app/station/PlanProcess.h"

void PrepareStoppableChild(QProcess &) {}

// The runner takes SIGTERM as Ctrl-C: the step under way ends, the records say interrupted.
void AskChildToEnd(QProcess &process) {
    process.terminate();
}

#endif
