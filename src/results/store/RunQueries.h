#pragma once
// Reading the station's results database: the runs that match a filter, newest first, and
// one run whole.

#include "results/RunRecord.h"
#include "results/store/Sqlite.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kestran::results {

struct RunFilter {
    std::optional<campaign::WallTime> since = std::nullopt; // began then or later
    std::optional<std::string> profile = std::nullopt;
    std::optional<std::string> station = std::nullopt;
    std::optional<RunOutcome> outcome = std::nullopt;
    std::optional<std::string> board = std::nullopt;  // "dut", "tx" or "rx": runs that reached it
    std::optional<std::string> kind = std::nullopt;   // the command's name
    std::optional<std::string> serial = std::nullopt; // a board's: its test plans' runs
    size_t limit = 50;
    std::optional<std::string> serialPart = std::nullopt; // in a board's serial, as searched
    std::optional<std::string> plan = std::nullopt;       // a test plan's name: its runs
    std::optional<std::string> planRun = std::nullopt;    // a plan's own run's uuid: it, its steps
};

struct RunListing {
    int64_t id = 0;
    campaign::WallTime started{};
    std::string command;
    std::string kind;
    std::string station;
    std::string profile;
    std::string adapter;
    // "running" while its process runs; else its outcome's name.
    std::string outcome;
    std::optional<std::string> verdict;
    std::optional<double> per; // over every complete cycle of a PER run or sweep
    // A test plan's run: the board's serial; the step and attempt, or none for the plan's own
    // run; the step's verdict, or the plan's.
    std::optional<std::string> serial = std::nullopt;
    std::string step = {};
    uint32_t attempt = 0;
    std::optional<plan::StepVerdict> stepVerdict = std::nullopt;
    std::string uuid = {};
    std::string plan = {};    // the plan's name
    std::string planRun = {}; // the uuid of the plan's own run
};

std::vector<RunListing> ListRuns(SqliteDatabase &database, const RunFilter &filter);

// What a filter can choose from: each value recorded, in order.
enum class RecordedColumn { Profile, Station, Kind, Plan };
std::vector<std::string> RecordedValues(SqliteDatabase &database, RecordedColumn column);

// None when there is no run `id`.
std::optional<StoredRun> LoadRun(SqliteDatabase &database, int64_t id);

// The run as the campaign core had it, for its tables and documents: its PER points with
// their cycles (a point cut off before its end summed up from the cycles it has).
campaign::PerCampaignResult PerResultOf(const StoredRun &run);
campaign::RxSweepResult RxResultOf(const StoredRun &run);

} // namespace kestran::results
