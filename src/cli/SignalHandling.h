#pragma once
// The process side of interrupts and of the standard streams, for main() alone.
//
// Until the first command starts, nothing has reached a board or a log, so SIGINT or SIGTERM
// ends the process on the spot, wherever start-up is blocked (a FIFO without a writer, an
// endless script pipe, a slow profile scan), with one line on standard error and the status
// 128 + the signal. From then on an interrupt is noted and the runner honours it between
// commands and at its waits, so that every line and row already begun is written whole.

#include "cli/Interrupts.h"

namespace kestran::cli {

// Opens /dev/null in place of a standard stream that is closed, so that no file opened later
// takes its number; ignores SIGPIPE and SIGXFSZ, so that a write to a closed pipe or past
// the file size limit fails with an error the runner reports instead of killing it.
void PrepareStandardStreams();

// Installs the SIGINT and SIGTERM handlers (the start-up phase) and returns the process's
// interrupts. Call once.
Interrupts InstallInterruptHandlers();

// Ends the start-up phase: an interrupt is noted from now on.
void EndStartUp();

} // namespace kestran::cli
