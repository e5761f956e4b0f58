#pragma once
// A kestran-cli script: one command a line, as on the command line after the options;
// '#' starts a comment that runs to the end of the line; blank lines are skipped.

#include <cstddef>
#include <functional>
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

// The text of the script at `path`: a file, a FIFO or a device, read to its end, without a
// UTF-8 byte-order mark. Throws commandline::UsageError when it cannot be read (a folder, a
// missing file), passes a cap above, or is UTF-16 or UTF-32 text. `what` names the file in
// messages: a plan and its limits file are read alike.
std::string ReadScriptFile(const std::string &path, std::string_view what = "script");

// The system's side of ReadScriptFile, one file per system: hands what `path` holds to `take`
// piece by piece as it comes, to its end. Empty, or the system's words for why it cannot be
// read ("Is a directory" for a folder on every system). What `take` throws ends the reading.
std::string ReadInPieces(const std::string &path,
                         const std::function<void(std::string_view)> &take);

} // namespace kestran::cli
