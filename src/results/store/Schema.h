#pragma once
// The station's results database: its tables, their version (SQLite's user_version) and the
// steps that bring a file of an earlier version up to this one. A file of a later version
// is refused, never written: this build would not know what its columns mean.

#include "results/store/Sqlite.h"

namespace kestran::results {

// Version 1: runs, their log lines and measurements. Version 2: when the lab's server took
// each run. Version 3: the board and test plan of a plan's runs. Version 4: the board's lot.
inline constexpr int kSchemaVersion = 4;

// Brings `database` to kSchemaVersion, creating the tables in an empty one, in one
// transaction. Throws StoreError for a later version, or a file that is not a
// results database.
void Migrate(SqliteDatabase &database);

// The version of the file, 0 for an empty one, read without writing anything. Throws
// StoreError, as Migrate does, for a later version or a file that is not a results database.
int SchemaVersion(SqliteDatabase &database);

} // namespace kestran::results
