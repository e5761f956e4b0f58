/*
 * Asks the server for the runs a filter picks and turns each row of the answer into a RunListing.
 * The server does the filtering, ordering and limiting; the code here binds the filter's fields as
 * parameters and converts the text that comes back. The small helpers settle what a NULL becomes:
 * no value for text and decimals, 0 for integers. Errors of the connection or of a statement pass
 * through to the caller.
 */
#include "results/server/ServerQueries.h"

#include "results/StoredTime.h"
#include "results/server/ServerSync.h"

#include <charconv>

namespace kestran::results {

namespace {

// Keeps NULL apart from an empty text: NULL gives no value, an empty text stays an empty string.
std::optional<std::string> TextAt(const PgResult &rows, int row, int column) {
    return rows.IsNull(row, column) ? std::nullopt : std::optional(rows.Text(row, column));
}

// NULL and text that does not start with a number both give no value.
std::optional<double> NumberAt(const PgResult &rows, int row, int column) {
    const std::optional<std::string> text = TextAt(rows, row, column);
    double value = 0;
    if (!text ||
        std::from_chars(text->data(), text->data() + text->size(), value).ec != std::errc{})
        return std::nullopt;
    return value;
}

// NULL gives 0, as does text that is no number, since from_chars then leaves `value` as it was. A
// run without an attempt is thus listed with attempt 0.
int64_t IntegerAt(const PgResult &rows, int row, int column) {
    const std::optional<std::string> text = TextAt(rows, row, column);
    int64_t value = 0;
    if (text)
        std::from_chars(text->data(), text->data() + text->size(), value);
    return value;
}

} // namespace

std::vector<RunListing> ListServerRuns(const ServerTarget &target, const RunFilter &filter) {
    PgConnection server(target);
    // Has to come before the SELECT, which names columns such as serial and step_verdict that a
    // server set up earlier may not have yet.
    PrepareServer(server);
    // Each condition that is not asked for is void: libpq's statements are planned with their
    // values, so that a serial is looked up in its index.
    const PgResult rows = server.Execute(
        "SELECT station_run, station, to_char(started AT TIME ZONE 'UTC', "
        "'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"'), command, kind, profile, adapter, outcome, "
        "verdict, (SELECT CASE WHEN sum(packets_sent) > 0 THEN (sum(packets_sent) - "
        "sum(packets_received))::float8 / sum(packets_sent)::float8 END FROM kestran.per_points "
        "WHERE run_id = runs.id), serial, step, attempt, step_verdict FROM kestran.runs "
        "WHERE ($1::timestamptz IS NULL OR started >= $1) AND ($2::text IS NULL OR profile = $2) "
        "AND ($3::text IS NULL OR station = $3) AND ($4::text IS NULL OR outcome = $4) "
        "AND ($5::text IS NULL OR ',' || boards || ',' LIKE '%,' || $5 || ',%') "
        "AND ($6::text IS NULL OR kind = $6) AND ($7::text IS NULL OR serial = $7) "
        "ORDER BY started DESC, id DESC LIMIT $8",
        {filter.since ? std::optional(campaign::IsoTime(*filter.since)) : std::nullopt,
         filter.profile, filter.station,
         filter.outcome ? std::optional(std::string(OutcomeName(*filter.outcome))) : std::nullopt,
         filter.board, filter.kind, filter.serial, std::to_string(filter.limit)});
    std::vector<RunListing> runs;
    for (int row = 0; row < rows.Rows(); ++row) {
        // Columns are read by their place in the SELECT, from 0 for station_run to 13 for
        // step_verdict; a column put in the middle there shifts the numbers here.
        const std::optional<std::string> stepVerdict = TextAt(rows, row, 13);
        // The id is the station's own number, not the server's, so two stations can both list a
        // run 3. A start that cannot be parsed becomes a default WallTime rather than losing the
        // row.
        runs.push_back(
            {.id = IntegerAt(rows, row, 0),
             .started = ParseIsoTime(rows.Text(row, 2)).value_or(campaign::WallTime{}),
             .command = rows.Text(row, 3),
             .kind = rows.Text(row, 4),
             .station = rows.Text(row, 1),
             .profile = rows.Text(row, 5),
             .adapter = rows.Text(row, 6),
             .outcome = rows.Text(row, 7),
             .verdict = TextAt(rows, row, 8),
             .per = NumberAt(rows, row, 9),
             .serial = TextAt(rows, row, 10),
             .step = TextAt(rows, row, 11).value_or(""),
             .attempt = static_cast<uint32_t>(IntegerAt(rows, row, 12)),
             .stepVerdict = stepVerdict ? plan::VerdictNamed(*stepVerdict) : std::nullopt});
    }
    return runs;
}

} // namespace kestran::results
