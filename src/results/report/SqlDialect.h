#pragma once
// Where the report's SQL differs between the station's SQLite file and the lab's PostgreSQL
// server: table names, the filter's parameters, times (text on a station, timestamptz on the
// server) and a few functions.

#include <string>

namespace kestran::results {

struct SqlDialect {
    std::string schema; // put before each table's name
    std::string since;  // the filter's parameters, as text or NULL: a stored time
    std::string until;  // a stored time
    std::string planFile;
    std::string station;
    std::string serial;
    std::string lot;
    std::string uuidText;    // the runs' uuid column as text, as plan_run holds it
    std::string dayOf;       // the UTC day of started, "2025-03-01"
    std::string startedText; // started as a stored time, "2025-03-01T09:00:00.000Z"
    std::string least;       // of two values
    std::string floorOpen;   // around a non-negative number: the integer at or below it
    std::string floorClose;
    std::string simulatedCount; // 1 for a simulated run, else 0
};

const SqlDialect &SqliteDialect();
const SqlDialect &PostgresDialect();

} // namespace kestran::results
