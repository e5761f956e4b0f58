#pragma once
// What the results store keeps of one run: a command of the window or the runner, or one line
// of a script. Its context (who, where, with what), how it ended, and what it measured.

#include "campaign/PerCampaign.h"
#include "campaign/RxSweep.h"
#include "campaign/WallClock.h"
#include "plan/StepVerdict.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestran::results {

// What ties a run to a board and a test plan: one attempt of a plan's step, or the plan's own
// run, which records its overall verdict.
struct PlanTrace {
    std::string serial;     // the board's, as scanned or typed
    std::string plan;       // its name (the file's name when it gives none)
    std::string planFile;   // the plan file's name
    std::string planSha256; // of its content
    std::optional<std::string> limitsSha256 = std::nullopt; // of the limits file; none without
    std::string planRun = {}; // the uuid of the plan's own run, shared by its steps' runs
    std::string step = {};    // the step's name; empty for the plan's own run
    uint32_t attempt = 0;    // 1, 2, ... across the step's and its group's attempts; 0 for the plan
    std::string limits = {}; // those the attempt is judged by, with units; empty without
    std::string lot = {};    // the lot or batch the board is of; empty when not given
};

// Who ran what, where and with what, known when the run begins.
struct RunContext {
    std::string uuid;    // unique across stations: the lab's store keys runs by it
    std::string command; // as written: "per --cycles 100 --max-per 0.05"
    std::string kind;    // the command's name: "per", "per-sweep", "burn-id", "carrier"...
    campaign::WallTime started{};
    std::string version; // Kestran's
    std::string station; // the settings' station name, else the host name
    std::string operatorName;
    std::string adapter; // AdapterText.h: "simulated bench", "QV_USB2.15.DLL (...)"...
    bool simulated = true;
    std::string profile = {};                      // the chip profile's file name
    std::optional<std::string> profileSha256 = {}; // of its content; none without a profile
    std::string boards = {};        // what the run reaches: "dut", "tx", "rx" or "tx,rx"
    per::PerSetting perBoards = {}; // the PER boards' known setting when it began
    // The plan's figures, where the command has them.
    std::optional<uint32_t> cyclesPerPoint = std::nullopt;
    std::optional<double> maxPer = std::nullopt;
    std::optional<uint32_t> listenMs = std::nullopt;
    std::optional<PlanTrace> plan = std::nullopt; // a run of a test plan
};

// The runner's exit status for a failed write, the record's included.
inline constexpr int kWriteFailedStatus = 4;

// Why a run is Interrupted until its end is recorded: a crash, a kill or a full disk never
// leaves a run that passes for one that ended well.
inline constexpr std::string_view kEndNotRecorded = "its end was not recorded";

enum class RunOutcome { Passed, Failed, Interrupted, WriteFailed };
// "passed", "failed", "interrupted", "write failed".
std::string_view OutcomeName(RunOutcome outcome);
std::optional<RunOutcome> OutcomeNamed(std::string_view name);

struct RunEnding {
    campaign::WallTime ended{};
    RunOutcome outcome = RunOutcome::Passed;
    // Why it failed or stopped: the command's failure ("no PER TX board"), "PER above 0.05",
    // a write's message; empty when it passed.
    std::string why = {};
    link::Failure failure = link::Failure::None;             // the command's own, for its documents
    int exitStatus = 0;                                      // what the run alone would exit with
    std::optional<campaign::Verdict> verdict = std::nullopt; // with a limit
    // A plan step's attempt against its limits, or the plan's overall verdict.
    std::optional<plan::StepVerdict> stepVerdict = std::nullopt;
    // The limits a plan step was judged by, when only its readings told which apply (the
    // points a PER run measured); they take the place of its trace's.
    std::string limits = {};
};

struct IdBurnBytes {
    std::string board;         // "tx" or "rx"
    std::string written;       // hex bytes, "00 00"
    std::string readBack = {}; // hex bytes as read; empty when the burn ended before reading
};

// A run as the store gives it back.
struct StoredRun {
    int64_t id = 0; // the station's own run number
    RunContext context;
    std::optional<RunEnding> ending; // none while it runs
    std::vector<campaign::PerPointResult> perPoints;
    std::vector<campaign::RxPoint> rxPoints;
    std::optional<IdBurnBytes> idBurn;
    std::optional<std::string> linkCheck; // the link check's status line
    std::vector<std::string> log;
    std::optional<campaign::WallTime> sent; // when the lab's server took it
};

} // namespace kestran::results
