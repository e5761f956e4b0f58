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
    const RunContext *begin = nullptr; // the run's row, when it has none yet
    std::vector<std::string> logLines; // numbered on from what the run has
    std::optional<std::pair<uint32_t, campaign::CycleRow>> cycle; // point, cycle
    std::optional<std::pair<uint32_t, campaign::PerPointResult>> perPoint;
    std::optional<std::pair<uint32_t, campaign::RxPoint>> rxPoint;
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

} // namespace kestran::results
