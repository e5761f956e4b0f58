// Where a front end records and which server it sends to: the command line's word first, the
// station's settings for what it leaves out when they apply.

#include "station/ResultsPlace.h"

#include <gtest/gtest.h>

namespace kestran::station {
namespace {

TEST(ResultsPlaceTest, TheCommandLineBeforeTheSettingsWhenTheyApply) {
    const StationSettings settings{.station = "s",
                                   .operatorName = "o",
                                   .resultsFile = "/data/station.sqlite",
                                   .resultsServer = "lab"};
    using File = std::optional<std::filesystem::path>;
    using Server = std::optional<std::string>;
    const struct {
        const char *what;
        ResultsOptions options;
        bool settingsApply;
        File file;
        Server server;
    } cases[] = {
        {"the settings", {}, true, "/data/station.sqlite", "lab"},
        {"no settings", {}, false, std::nullopt, std::nullopt},
        {"--results none", {.results = "None"}, true, std::nullopt, "lab"},
        {"--results FILE", {.results = "mine.sqlite"}, false, "mine.sqlite", std::nullopt},
        {"--results-server none", {.server = ""}, true, "/data/station.sqlite", std::nullopt},
        {"--results-server NAME", {.server = "other"}, false, std::nullopt, "other"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const ResultsPlace place = ResultsPlaceOf(c.options, settings, c.settingsApply);
        EXPECT_EQ(place.file, c.file);
        EXPECT_EQ(place.server, c.server);
    }
}

} // namespace
} // namespace kestran::station
