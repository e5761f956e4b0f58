#pragma once
// What a campaign runs on: one command context for all its steps (the chip and its command
// block as they were when it began, and the page log), the pacer that lets its periods pass,
// the wall clock that stamps its results, and how the log writes decimals.

#include "campaign/Pacer.h"
#include "campaign/WallClock.h"
#include "link/Bench.h"
#include "platform/NumberFormat.h"
#include "platform/Version.h"

#include <string>

namespace kestran::campaign {

struct Rig {
    link::CommandContext context;
    Pacer &pacer;
    WallClock &wallClock;
    platform::DecimalSeparator decimalSeparator = '.'; // the operator's locale's
};

// Where and when a campaign ran, and with what, for its results.
struct CampaignInfo {
    std::string profile; // the chip profile's file name; empty with none selected
    WallTime started;
    // The adapter the figures came from, as results::AdapterText names it ("simulated
    // bench", ...); empty where the front end did not say.
    std::string adapter = {};
    std::string version = std::string(platform::Version()); // Kestran's
};

} // namespace kestran::campaign
