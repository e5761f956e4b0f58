/*
 * Gives each engine's SQL fragments as a set built at the first call and shared by reference after
 * it, whose numbered parameters follow the order in which the report sources bind the filter.
 */
#include "results/report/SqlDialect.h"

namespace kestran::results {

const SqlDialect &SqliteDialect() {
    // CAST cuts toward zero, which is the floor only for numbers that are not negative. With two
    // arguments, SQLite's min is a plain function and not an aggregate.
    static const SqlDialect dialect{.schema = "",
                                    .since = "?1",
                                    .until = "?2",
                                    .planFile = "?3",
                                    .station = "?4",
                                    .serial = "?5",
                                    .lot = "?6",
                                    .uuidText = "uuid",
                                    .dayOf = "substr(started, 1, 10)",
                                    .startedText = "started",
                                    .least = "min",
                                    .floorOpen = "CAST(",
                                    .floorClose = " AS INTEGER)",
                                    .simulatedCount = "simulated"};
    return dialect;
}

const SqlDialect &PostgresDialect() {
    // The casts give the server each parameter's type, which it could not infer from a bare $1 IS
    // NULL. PostgreSQL's max takes no boolean, so simulated becomes 1 or 0.
    static const SqlDialect dialect{
        .schema = "kestran.",
        .since = "$1::timestamptz",
        .until = "$2::timestamptz",
        .planFile = "$3::text",
        .station = "$4::text",
        .serial = "$5::text",
        .lot = "$6::text",
        .uuidText = "uuid::text",
        .dayOf = "to_char(started AT TIME ZONE 'UTC', 'YYYY-MM-DD')",
        .startedText = "to_char(started AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"')",
        .least = "least",
        .floorOpen = "floor(",
        .floorClose = ")::integer",
        .simulatedCount = "CASE WHEN simulated THEN 1 ELSE 0 END"};
    return dialect;
}

} // namespace kestran::results
