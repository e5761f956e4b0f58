#include "results/store/Schema.h"

#include <array>
#include <string>
#include <string_view>

namespace kestran::results {

namespace {

// Times are ISO 8601 UTC text to the millisecond, which sorts as time does. A run's log is
// kept as it was committed, the lines of a commit in one row, each ended by a line break: a
// soak logs several lines a cycle, and a row each would cost more than the cycle.
constexpr std::string_view kVersion1 = R"(
CREATE TABLE runs (
    id INTEGER PRIMARY KEY,
    uuid TEXT NOT NULL UNIQUE,
    command TEXT NOT NULL,
    kind TEXT NOT NULL,
    started TEXT NOT NULL,
    ended TEXT,
    version TEXT NOT NULL,
    station TEXT NOT NULL,
    operator TEXT NOT NULL,
    adapter TEXT NOT NULL,
    simulated INTEGER NOT NULL,
    profile TEXT NOT NULL,
    profile_sha256 TEXT,
    boards TEXT NOT NULL,
    channel_mhz INTEGER,
    power TEXT,
    power_index INTEGER,
    mode TEXT,
    mode_index INTEGER,
    cycles_per_point INTEGER,
    max_per REAL,
    listen_ms INTEGER,
    outcome TEXT,
    why TEXT,
    failure TEXT,
    exit_status INTEGER,
    verdict TEXT,
    host TEXT NOT NULL,
    pid INTEGER NOT NULL
);
CREATE INDEX runs_by_start ON runs (started);
CREATE TABLE log_text (
    run_id INTEGER NOT NULL REFERENCES runs (id),
    seq INTEGER NOT NULL,
    text TEXT NOT NULL,
    PRIMARY KEY (run_id, seq)
) WITHOUT ROWID;
CREATE TABLE per_cycles (
    run_id INTEGER NOT NULL REFERENCES runs (id),
    point INTEGER NOT NULL,
    cycle INTEGER NOT NULL,
    time TEXT NOT NULL,
    elapsed_ms INTEGER NOT NULL,
    received INTEGER,
    per REAL,
    PRIMARY KEY (run_id, point, cycle)
) WITHOUT ROWID;
CREATE TABLE per_points (
    run_id INTEGER NOT NULL REFERENCES runs (id),
    point INTEGER NOT NULL,
    channel_mhz INTEGER,
    power TEXT,
    power_index INTEGER,
    mode TEXT,
    mode_index INTEGER,
    time TEXT,
    elapsed_ms INTEGER,
    cycles INTEGER,
    packets_sent INTEGER,
    packets_received INTEGER,
    per REAL,
    per_mean REAL,
    per_min REAL,
    per_max REAL,
    duration_ms INTEGER,
    PRIMARY KEY (run_id, point)
) WITHOUT ROWID;
CREATE TABLE rx_points (
    run_id INTEGER NOT NULL REFERENCES runs (id),
    point INTEGER NOT NULL,
    channel_mhz INTEGER NOT NULL,
    time TEXT NOT NULL,
    elapsed_ms INTEGER NOT NULL,
    rx_count INTEGER,
    rssi_dbm INTEGER,
    outcome TEXT NOT NULL,
    PRIMARY KEY (run_id, point)
) WITHOUT ROWID;
CREATE TABLE id_burns (
    run_id INTEGER PRIMARY KEY REFERENCES runs (id),
    board TEXT NOT NULL,
    written TEXT NOT NULL,
    read_back TEXT NOT NULL
);
CREATE TABLE link_checks (
    run_id INTEGER PRIMARY KEY REFERENCES runs (id),
    status TEXT NOT NULL
);
)";

// The lab's server: a run is sent once it has ended, and marked when the server has it. The
// runs still open are found without reading every run, each time the file is opened.
constexpr std::string_view kVersion2 = R"(
ALTER TABLE runs ADD COLUMN sent TEXT;
CREATE INDEX runs_to_send ON runs (id) WHERE sent IS NULL AND ended IS NOT NULL;
CREATE INDEX runs_open ON runs (host) WHERE ended IS NULL;
)";

// Test plans: a run may be one attempt of a plan's step, or the plan's own run; NULL outside a
// plan. A board's history is found by its serial without reading the runs of no plan.
constexpr std::string_view kVersion3 = R"(
ALTER TABLE runs ADD COLUMN serial TEXT;
ALTER TABLE runs ADD COLUMN plan TEXT;
ALTER TABLE runs ADD COLUMN plan_file TEXT;
ALTER TABLE runs ADD COLUMN plan_sha256 TEXT;
ALTER TABLE runs ADD COLUMN limits_sha256 TEXT;
ALTER TABLE runs ADD COLUMN plan_run TEXT;
ALTER TABLE runs ADD COLUMN step TEXT;
ALTER TABLE runs ADD COLUMN attempt INTEGER;
ALTER TABLE runs ADD COLUMN limits TEXT;
ALTER TABLE runs ADD COLUMN step_verdict TEXT;
CREATE INDEX runs_by_serial ON runs (serial) WHERE serial IS NOT NULL;
)";

// A plan run's lot or batch, so that a report can be of one lot.
constexpr std::string_view kVersion4 = R"(
ALTER TABLE runs ADD COLUMN lot TEXT;
)";

constexpr std::array<std::string_view, kSchemaVersion> kSteps = {kVersion1, kVersion2, kVersion3,
                                                                 kVersion4};

} // namespace

int SchemaVersion(SqliteDatabase &database) {
    // One statement, so that both are read from one state of a file another process may be
    // creating meanwhile.
    SqliteStatement read = database.Prepare(
        "SELECT (SELECT user_version FROM pragma_user_version), count(*) FROM sqlite_master");
    read.Step();
    const int version = static_cast<int>(read.Int(0));
    if (version > kSchemaVersion)
        throw StoreError(database.Name(),
                         "results database of a newer version (" + std::to_string(version) +
                             "; this Kestran reads up to " + std::to_string(kSchemaVersion) + ")");
    if (version == 0 && read.Int(1) != 0)
        throw StoreError(database.Name(), "not a Kestran results database (it holds other tables)");
    return version;
}

void Migrate(SqliteDatabase &database) {
    // Looked at without the write lock first: a file up to date or refused is never written.
    if (SchemaVersion(database) == kSchemaVersion)
        return;
    SqliteTransaction transaction(database);
    const int version = SchemaVersion(database); // another process may have made it meanwhile
    for (int step = version; step < kSchemaVersion; ++step)
        database.Execute(kSteps[static_cast<size_t>(step)]);
    database.Execute("PRAGMA user_version = " + std::to_string(kSchemaVersion));
    transaction.Commit();
}

} // namespace kestran::results
