// A build without the database libraries: no results commands, no server.

#include "cli/ResultsCommands.h"

#include "commandline/ExitStatus.h"
#include "commandline/UsageError.h"

namespace kestran::cli {

namespace {

constexpr const char *kNoStore = "this build of Kestran keeps no results database";

} // namespace

int RunResultsCommand(const GlobalOptions &, const CliEnvironment &, Output &, Output &err) {
    err.Write(std::string("kestran-cli: results: ") + kNoStore + "\n");
    return commandline::kExitFailure;
}

void CheckServer(const GlobalOptions &, const station::StationSettings &,
                 const std::optional<std::string> &server) {
    if (server)
        throw commandline::UsageError(std::string("--results-server: ") + kNoStore);
}

results::ServerTarget ServerTargetOf(const GlobalOptions &, const station::StationSettings &,
                                     const std::string &) {
    return {};
}

void SendToServer(const std::filesystem::path &, const results::ServerTarget &, Output &) {}

} // namespace kestran::cli
