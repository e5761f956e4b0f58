#pragma once
// The lab's server as a station's front end names it: a setting from the command line or the
// station's settings file, with the settings' timeout.

#include "results/server/ServerTarget.h"
#include "station/Settings.h"

#include <string>

namespace kestran::results {

// The server `setting` names, which came from the option `option` ("--results-server"), or
// from the settings' results_server when `option` is empty. Throws ServerTargetError whose
// message begins with the setting that is wrong ("results_server in '.../station.ini': ").
ServerTarget StationServer(const std::string &setting, const std::string &option,
                           const station::StationSettings &settings);

} // namespace kestran::results
