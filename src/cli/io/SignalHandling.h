#pragma once
// The process side of interrupts and of the standard streams, for main() alone; one source
// per system. On Windows, Ctrl-C is SIGINT; Ctrl-Break, closing the console window, logging
// off and shutting down are SIGTERM (the system ends the process a few seconds after a
// close, a log-off or a shutdown, so the run has that long to end in order).
//
// Until the first command starts, nothing has reached a board or a log, so SIGINT or SIGTERM
// ends the process on the spot, wherever start-up is blocked (a FIFO without a writer, an
// endless script pipe, a slow profile scan), with one line on standard error and the status
// 128 + the signal. From then on an interrupt is noted and the runner honours it between
// commands and at its waits, so that every line and row already begun is written whole.

#include "cli/io/Interrupts.h"

#include <string_view>

namespace kestran::cli {

// Opens /dev/null (NUL on Windows) in place of a standard stream that is closed (on Windows:
// missing, or a handle the system does not know), so that what goes there is dropped
// instead of failing the run, and on POSIX no file opened later takes its number. On POSIX
// ignores SIGPIPE and SIGXFSZ, so that a write to a closed pipe or past the file size limit
// fails with an error the runner reports instead of killing it.
void PrepareStandardStreams();

// Installs the SIGINT and SIGTERM handlers (the console control handler on Windows) for the
// start-up phase and returns the process's interrupts. Call once, on the thread that runs
// the commands.
Interrupts InstallInterruptHandlers();

// Ends the start-up phase: an interrupt is noted from now on.
void EndStartUp();

// The line said when an interrupt ends start-up, for the handlers; safe in a signal handler.
std::string_view StartUpInterruptLine(int signal);

} // namespace kestran::cli
