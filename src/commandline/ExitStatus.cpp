/*
 * Returns the status of the first condition that holds: a bench error with interruptSignal 2 gives
 * 5, the interrupt alone 130.
 */
#include "commandline/ExitStatus.h"

namespace kestran::commandline {

int ExitStatus(const RunEnd &end) {
    if (end.writeFailed)
        return kExitWrite;
    if (end.usageError)
        return kExitUsage;
    if (end.commandFailed)
        return kExitFailure;
    if (end.benchError)
        return kExitBenchError;
    if (end.interruptSignal != 0)
        return kExitSignalBase + end.interruptSignal;
    return kExitOk;
}

} // namespace kestran::commandline
