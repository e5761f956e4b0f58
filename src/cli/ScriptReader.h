#pragma once
// A kestran-cli script: one command a line, as on the command line after the options;
// '#' starts a comment that runs to the end of the line; blank lines are skipped.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kestran::cli {

// No script needs more; an endless source (/dev/zero, a runaway generator) is stopped early.
inline constexpr size_t kMaxScriptLineBytes = 4096;
inline constexpr size_t kMaxScriptBytes = 16 * 1024 * 1024;

struct ScriptLine {
    int number; // from 1, for messages
    std::vector<std::string> words;
};

std::vector<ScriptLine> ReadScript(std::string_view text);

// The text of the script at `path`: a file, a FIFO or a device, read to its end. Throws
// UsageError when it cannot be read (a folder, a missing file) or passes a cap above.
std::string ReadScriptFile(const std::string &path);

} // namespace kestran::cli
