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

std::optional<std::string> ServerOf(const GlobalOptions &options, const CliEnvironment &,
                                    const station::StationSettings &) {
    if (options.resultsServer && !options.resultsServer->empty())
        throw commandline::UsageError(std::string("--results-server: ") + kNoStore);
    return std::nullopt;
}

results::ServerTarget ServerTargetOf(const GlobalOptions &, const station::StationSettings &,
                                     const std::string &) {
    return {};
}

void SendToServer(const std::filesystem::path &, const results::ServerTarget &, Output &) {}

} // namespace kestran::cli
