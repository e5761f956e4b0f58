#pragma once
// Where a recorder puts a run: the station's results database (RunStore), or nothing in a
// build that has no database library.

#include "results/RunRecord.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestran::results {

// What came of a run since the last commit, written in one transaction.
struct Batch {
    std::optional<RunContext> begin; // the run's row, when it has none yet
    // The log lines, each ended by a line break: one text, as the store keeps a commit's lines,
    // so that a soak's several lines a cycle cost no allocation each.
    std::string logText;
    std::vector<std::pair<uint32_t, campaign::CycleRow>> cycles; // point, cycle
    std::vector<std::pair<uint32_t, campaign::PerPointResult>> perPoints;
    std::vector<std::pair<uint32_t, campaign::RxPoint>> rxPoints;
    std::optional<IdBurnBytes> idBurn;
    std::optional<std::string> linkCheck;
    std::optional<RunEnding> ending;
};

class RunSink {
public:
    virtual ~RunSink() = default;
    // Writes `batch` for `run` (0: a new run, whose row `batch.begin` gives); returns the
    // run's number. Throws StoreError, and then nothing of the batch was kept.
    virtual int64_t Commit(int64_t run, const Batch &batch) = 0;
    // As messages name it: the file's path in quotes.
    virtual std::string Name() const = 0;
};

// The station's results database at `path` (RunStore.h). Throws StoreError.
std::unique_ptr<RunSink> OpenRunStore(const std::filesystem::path &path);

// False for a build without the database libraries: it records only where asked to, and
// fails there, instead of failing every command on the default database.
bool BuildKeepsRuns();

} // namespace kestran::results
