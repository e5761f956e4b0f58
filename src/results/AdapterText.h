#pragma once
// The adapter a run's figures came from, as its record, its exports and its documents name
// it, so that simulated figures never pass for measured ones: "simulated bench", "simulated
// bench with faults: loss=0.5, no-usb=1", or the adapter library with its size and hash.

#include "sim/SimFaults.h"
#include "station/Backend.h"

#include <filesystem>
#include <string>
#include <vector>

namespace kestran::results {

// A fault as the runner's --sim takes it and a record names it: "dut-silent", "loss=0.3".
std::string SimOptionText(const sim::SimFault &fault);

// `faults` as armed on the simulated bench; `libraryFolder` where the adapter library lies.
std::string AdapterText(const station::Backend &backend, const std::vector<sim::SimFault> &faults,
                        const std::filesystem::path &libraryFolder);

} // namespace kestran::results
