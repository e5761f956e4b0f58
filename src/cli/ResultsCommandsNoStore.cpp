// A build without the database libraries: no results commands, no server.

#include "cli/ResultsCommands.h"

#include "commandline/ExitStatus.h"
#include "commandline/UsageError.h"

namespace kestran::cli {

namespace {

// Answers results commands with a message and a failure status, refuses a named server as a usage
// error, and sends nothing.
constexpr const char *kNoStore = "this build of Kestran keeps no results database";

} // namespace

int RunResultsCommand(const GlobalOptions &, Output &, Output &err, const std::filesystem::path &) {
    err.Write(std::string("kestran-cli: results: ") + kNoStore + "\n");
    return commandline::kExitFailure;
}

void CheckServer(const std::optional<std::string> &server) {
    // An absent server passes; one that is given, even as an empty string, is refused.
    if (server)
        throw commandline::UsageError(std::string("--results-server: ") + kNoStore);
}

void SendToServer(const std::filesystem::path &, const std::string &, Output &) {}

} // namespace kestran::cli
