#pragma once
// The station's results database, written as a run goes: the run's row when it begins (its
// outcome "interrupted" until its end is recorded, so that a run cut off by a crash, a kill
// or a full disk never passes for one that ended well), then its log lines and
// measurements, each cycle committed as it comes, then its end.
//
// Several processes may write one file at once (the window, two runners): WAL, and a wait of
// up to kBusyTimeoutMs for another's lock. A killed process loses at most what it had not
// committed: the cycle under way.

#include "results/RunSink.h"
#include "results/store/Sqlite.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestran::results {

inline constexpr int kBusyTimeoutMs = 10000;

class RunStore final : public RunSink {
public:
    // Opens `path`, creating it and its folder when missing, and brings it to this version's
    // schema. Runs of this host whose process is gone get their end (Interrupted). Throws
    // StoreError. `busyTimeoutMs` is how long a lock another process holds is waited for.
    explicit RunStore(const std::filesystem::path &path, int busyTimeoutMs = kBusyTimeoutMs);

    int64_t Commit(int64_t run, const Batch &batch) override;
    std::string Name() const override { return database_.Name(); }
    SqliteDatabase &Database() { return database_; }

private:
    void CloseAbandonedRuns();
    int64_t BeginRun(const RunContext &context);
    void Write(int64_t run, const Batch &batch);

    SqliteDatabase database_;
    std::optional<SqliteStatement> insertLog_;
    std::optional<SqliteStatement> insertCycle_;
};

} // namespace kestran::results
