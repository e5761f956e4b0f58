#pragma once
// Standard error for text that must never wait for its reader: a signal handler's last line,
// or a child's trace on a stream it shares with its parent, whose reader may have stopped.
// Such text goes through a file description of its own on the same file, opened not to
// block: what a full pipe cannot take is dropped instead of stopping the program. (Windows
// pipes have no such mode: there it is a plain write.)

#include <string_view>

namespace kestran::platform {

// Opens that description; once, before the first write through it and before any signal
// handler that writes could run.
void OpenUnblockedStandardError();

// Writes what fits now, without waiting. Async-signal-safe.
void WriteUnblocked(std::string_view text);

} // namespace kestran::platform
