/*
 * Settles the results file and the server separately, the command line going before the settings
 * for each.
 */
#include "station/ResultsPlace.h"

namespace kestran::station {

ResultsPlace ResultsPlaceOf(const ResultsOptions &options, const StationSettings &settings,
                            bool settingsApply) {
    ResultsPlace place;
    if (options.results)
        place.file = ResultsFileSetting(*options.results);
    else if (settingsApply)
        place.file = settings.resultsFile;
    place.server = options.server;
    if (!place.server && settingsApply)
        place.server = settings.resultsServer;
    // Checked last because an empty server on the command line must first keep the settings'
    // server out.
    if (place.server && place.server->empty())
        place.server = std::nullopt;
    return place;
}

} // namespace kestran::station
