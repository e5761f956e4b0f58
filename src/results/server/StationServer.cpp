/*
 * Turns a station's server setting and timeout setting into a ServerTarget, and puts the place a
 * wrong value came from in front of the error's message. The timeout is read first, so it is the
 * one reported when both are wrong.
 */
#include "results/server/StationServer.h"

#include "platform/PrintableText.h"

namespace kestran::results {

namespace {

std::string InSettings(const char *key) {
    return std::string(key) + " in '" + platform::PrintableText(station::SettingsFile().string()) +
           "'";
}

} // namespace

ServerTarget StationServer(const std::string &setting, const std::string &option,
                           const station::StationSettings &settings) {
    std::chrono::milliseconds timeout;
    try {
        timeout = ReadServerTimeout(settings.resultsServerTimeout);
    } catch (const ServerTargetError &error) {
        // The timeout comes from the settings even when the server came from an option.
        throw ServerTargetError(InSettings("results_server_timeout") + ": " + error.what());
    }
    try {
        return ReadServerTarget(setting, timeout);
    } catch (const ServerTargetError &error) {
        throw ServerTargetError((option.empty() ? InSettings("results_server") : option) + ": " +
                                error.what());
    }
}

} // namespace kestran::results
