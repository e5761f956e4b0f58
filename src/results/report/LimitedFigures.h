#pragma once
// Each figure the plans' steps read and judge (PER of a point, RSSI and RX count of an RX
// point), per step, channel and limits: its spread, its capability against the limits and a
// control chart of its last values. The database engine counts, averages and bins.

#include "results/report/Capability.h"
#include "results/report/ControlChart.h"
#include "results/report/FigureLimits.h"
#include "results/report/ReportSource.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestran::results {

struct LimitedFigure {
    std::string step;
    std::string figure; // "PER", "RSSI", "RX count"
    std::optional<int64_t> channelMhz;
    std::string limitsText;             // as the attempts were judged by
    std::optional<FigureLimits> limits; // none: no limit for this figure in it
    int64_t count = 0;
    double mean = 0;
    double sd = 0; // the sample's; 0 for one value
    double lowest = 0;
    double highest = 0;
    std::vector<int64_t> histogram; // kHistogramBins counts from lowest to highest
    Capability capability;
    ControlChart control;
    bool simulated = false;
};

// By step, figure, channel and limits.
std::vector<LimitedFigure> ReadLimitedFigures(ReportSource &source);

} // namespace kestran::results
