/*
 * Copies ended runs from the station's SQLite database to PostgreSQL. SendRuns collects the unsent
 * ids, has PrepareServer set up the tables, then loads each run and writes it in its own
 * transaction: first the row in runs, whose new server id the measurement rows refer to, then
 * those rows, and last the local mark. Measurements are gathered column by column and sent as
 * arrays, so that a table takes one statement however many rows it gets. Values travel as text,
 * with an empty optional standing for NULL.
 */
#include "results/server/ServerSync.h"

#include "campaign/Json.h"
#include "results/PlanColumns.h"
#include "results/store/RunQueries.h"

namespace kestran::results {

namespace {

// IF NOT EXISTS leaves a table that is already there as it is, so a column added to this text
// alone never reaches an existing server; AddPlanColumns does that for runs. The runs table comes
// first because the others refer to it. The inserts into those others name no columns, so the
// column order here must match the order of their values. The UNIQUE on uuid is what InsertRun's
// ON CONFLICT rests on.
constexpr const char *kServerSchema = R"(
CREATE SCHEMA IF NOT EXISTS kestran;
CREATE TABLE IF NOT EXISTS kestran.runs (
    id bigserial PRIMARY KEY,
    uuid uuid NOT NULL UNIQUE,
    station text NOT NULL,
    station_run bigint NOT NULL,
    command text NOT NULL,
    kind text NOT NULL,
    started timestamptz NOT NULL,
    ended timestamptz NOT NULL,
    version text NOT NULL,
    operator text NOT NULL,
    adapter text NOT NULL,
    simulated boolean NOT NULL,
    profile text NOT NULL,
    profile_sha256 text,
    boards text NOT NULL,
    channel_mhz integer,
    power text,
    mode text,
    cycles_per_point bigint,
    max_per double precision,
    listen_ms bigint,
    outcome text NOT NULL,
    why text NOT NULL,
    failure text NOT NULL,
    exit_status integer NOT NULL,
    verdict text,
    received timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX IF NOT EXISTS runs_by_station ON kestran.runs (station, started);
CREATE TABLE IF NOT EXISTS kestran.log_lines (
    run_id bigint NOT NULL REFERENCES kestran.runs (id),
    seq integer NOT NULL,
    line text NOT NULL,
    PRIMARY KEY (run_id, seq)
);
CREATE TABLE IF NOT EXISTS kestran.per_points (
    run_id bigint NOT NULL REFERENCES kestran.runs (id),
    point integer NOT NULL,
    channel_mhz integer,
    power text,
    mode text,
    cycles bigint,
    packets_sent bigint,
    packets_received bigint,
    per double precision,
    per_mean double precision,
    per_min double precision,
    per_max double precision,
    duration_ms bigint,
    PRIMARY KEY (run_id, point)
);
CREATE TABLE IF NOT EXISTS kestran.per_cycles (
    run_id bigint NOT NULL REFERENCES kestran.runs (id),
    point integer NOT NULL,
    cycle bigint NOT NULL,
    time timestamptz NOT NULL,
    elapsed_ms bigint NOT NULL,
    received integer,
    per double precision,
    PRIMARY KEY (run_id, point, cycle)
);
CREATE TABLE IF NOT EXISTS kestran.rx_points (
    run_id bigint NOT NULL REFERENCES kestran.runs (id),
    point integer NOT NULL,
    channel_mhz integer NOT NULL,
    time timestamptz NOT NULL,
    elapsed_ms bigint NOT NULL,
    rx_count integer,
    rssi_dbm integer,
    outcome text NOT NULL,
    PRIMARY KEY (run_id, point)
);
CREATE TABLE IF NOT EXISTS kestran.id_burns (
    run_id bigint PRIMARY KEY REFERENCES kestran.runs (id),
    board text NOT NULL,
    written text NOT NULL,
    read_back text NOT NULL
);
CREATE TABLE IF NOT EXISTS kestran.link_checks (
    run_id bigint PRIMARY KEY REFERENCES kestran.runs (id),
    status text NOT NULL
);
)";

// Columns added after the tables were first made, to a server of an older Kestran too: both
// its stations and newer ones send there, the older ones' runs leaving them NULL. Only when
// one is missing: even for a column already there, the table would be locked against every
// reader meanwhile.
void AddPlanColumns(PgConnection &server) {
    // The names are needed in two forms: one text for the query, which splits it at each comma and
    // space, and a list for the ALTER. Both must hold the same names, or the count below never
    // matches.
    const std::string columns = std::string(kPlanColumns) + ", step_verdict";
    std::vector<std::string> names = PlanColumnNames();
    names.emplace_back("step_verdict");
    const PgResult present = server.Execute(
        "SELECT count(*) FROM information_schema.columns WHERE table_schema = 'kestran' AND "
        "table_name = 'runs' AND column_name = ANY (string_to_array($1, ', '))",
        {columns});
    if (present.Text(0, 0) == std::to_string(names.size()))
        return;
    // Builds one ALTER for all the columns: the first name opens the statement, the later ones
    // follow after a comma. Columns that are there already are passed over by IF NOT EXISTS. Only
    // attempt is an integer.
    std::string alter;
    for (const std::string &name : names)
        alter += (alter.empty() ? "ALTER TABLE kestran.runs " : ", ") +
                 ("ADD COLUMN IF NOT EXISTS " + name) + (name == "attempt" ? " integer" : " text");
    server.Execute(alter);
    // Comes after the ALTER, since it indexes a column that may just have been added.
    // PrepareServer commits both together, so the columns are not left behind without the index if
    // this fails.
    server.Execute("CREATE INDEX IF NOT EXISTS runs_by_serial ON kestran.runs (serial, started) "
                   "WHERE serial IS NOT NULL");
}

using Text = std::optional<std::string>;

// A PostgreSQL array literal of `items` (NULL for none), for unnest: one statement a table.
std::string ArrayText(const std::vector<Text> &items) {
    // Two items, a"b and none, give {"a\"b",NULL}; no items give {}.
    std::string text = "{";
    for (size_t i = 0; i < items.size(); ++i) {
        text += i == 0 ? "" : ",";
        // Left without quotes, which makes it a real NULL; the quoted form below would be the
        // four-letter text.
        if (!items[i]) {
            text += "NULL";
            continue;
        }
        // Every text is quoted, so that commas, braces, spaces and empty texts inside an item stay
        // part of it. Within the quotes only the quote mark and the backslash need escaping.
        text += '"';
        for (const char c : *items[i]) {
            if (c == '"' || c == '\\')
                text += '\\';
            text += c;
        }
        text += '"';
    }
    return text + "}";
}

// For integers; a double goes through Number instead, as std::to_string would round it to six
// decimals.
template <typename T> Text TextOf(const std::optional<T> &value) {
    return value ? std::optional(std::to_string(*value)) : std::nullopt;
}
Text Number(double value) {
    return campaign::ExactNumber(value);
}

// Columns of rows, each sent as one array.
class Columns {
public:
    // `count` must be at least 1, because Empty looks at the first column, and must equal the
    // number of arrays in the statement's unnest.
    explicit Columns(size_t count) : columns_(count) {}
    // `row` must hold a field for each column, in the statement's order. Adding to every column at
    // once keeps them equally long, so that unnest puts the fields of one row together again.
    void Add(std::vector<Text> row) {
        for (size_t i = 0; i < columns_.size(); ++i)
            columns_[i].push_back(std::move(row[i]));
    }
    bool Empty() const { return columns_.front().empty(); }
    // The run's server id is $1 and the columns follow from $2: the two columns of log lines make
    // $1 to $3.
    PgConnection::Parameters Parameters(const std::string &run) const {
        PgConnection::Parameters parameters = {run};
        for (const std::vector<Text> &column : columns_)
            parameters.push_back(ArrayText(column));
        return parameters;
    }

private:
    std::vector<std::vector<Text>> columns_;
};

// Sends nothing when there are no rows, as for the PER tables of a run that measured no points.
void InsertRows(PgConnection &server, const std::string &sql, const Columns &columns,
                const std::string &run) {
    if (!columns.Empty())
        server.Execute(sql, columns.Parameters(run));
}

Text NameOf(const std::optional<per::ListItem> &item) {
    return item ? std::optional(item->name) : std::nullopt;
}

// The run's row; its server id, or none when the server had it already.
std::optional<std::string> InsertRun(PgConnection &server, const StoredRun &run) {
    const RunContext &c = run.context;
    // The run must have an ending. RunsToSend sees to that by picking only runs whose end is
    // recorded.
    const RunEnding &e = *run.ending;
    PgConnection::Parameters values = {
        c.uuid,
        c.station,
        std::to_string(run.id),
        c.command,
        c.kind,
        campaign::IsoTime(c.started),
        campaign::IsoTime(e.ended),
        c.version,
        c.operatorName,
        c.adapter,
        c.simulated ? "true" : "false",
        c.profile,
        c.profileSha256,
        c.boards,
        TextOf(c.perBoards.channelMhz),
        NameOf(c.perBoards.power),
        NameOf(c.perBoards.mode),
        TextOf(c.cyclesPerPoint),
        c.maxPer ? Number(*c.maxPer) : std::nullopt,
        TextOf(c.listenMs),
        std::string(OutcomeName(e.outcome)),
        e.why,
        std::string(link::FailureText(e.failure)),
        std::to_string(e.exitStatus),
        e.verdict ? std::optional(std::string(campaign::VerdictName(*e.verdict))) : std::nullopt};
    // The values must stand in the order of the INSERT's column list: the 25 fixed ones above,
    // then the plan's from $26 in the order of kPlanColumns, and step_verdict last.
    for (Text &value : PlanValues(c.plan))
        values.push_back(std::move(value));
    values.push_back(StepVerdictText(e.stepVerdict));
    // Counted from the values themselves, so that a further plan column needs no change here.
    std::string placeholders;
    for (size_t i = 1; i <= values.size(); ++i)
        placeholders += (i == 1 ? "$" : ", $") + std::to_string(i);
    // If another sender has inserted the same uuid but not yet committed, PostgreSQL makes this
    // statement wait: a commit there leaves no row to return here, a rollback lets this insert go
    // through.
    const PgResult inserted = server.Execute(
        std::string("INSERT INTO kestran.runs (uuid, station, station_run, command, kind, "
                    "started, ended, version, operator, adapter, simulated, profile, "
                    "profile_sha256, boards, channel_mhz, power, mode, cycles_per_point, max_per, "
                    "listen_ms, outcome, why, failure, exit_status, verdict, ") +
            kPlanColumns + ", step_verdict) VALUES (" + placeholders +
            ") ON CONFLICT (uuid) DO NOTHING RETURNING id",
        values);
    if (inserted.Rows() == 0)
        return std::nullopt;
    return inserted.Text(0, 0);
}

// `id` is the server's id from InsertRun, not the station's run number. Must run in the same
// transaction as InsertRun and only for a new row; a second time, the primary keys would reject
// the rows.
void InsertMeasurements(PgConnection &server, const StoredRun &run, const std::string &id) {
    Columns lines(2);
    // Log lines are numbered from 1, while the points further down are numbered from 0.
    for (size_t i = 0; i < run.log.size(); ++i)
        lines.Add({std::to_string(i + 1), run.log[i]});
    InsertRows(server,
               "INSERT INTO kestran.log_lines SELECT $1, * FROM unnest($2::integer[], "
               "$3::text[])",
               lines, id);
    // The counts match the arrays of the statements below: 12 columns are $2 to $13, 6 are $2 to
    // $7.
    Columns points(12);
    Columns cycles(6);
    for (size_t p = 0; p < run.perPoints.size(); ++p) {
        const campaign::PerPointResult &point = run.perPoints[p];
        const campaign::PerSummary &s = point.summary;
        // Picks one of the PER figures by member pointer. A summary without a PER leaves all four
        // figures NULL, though its packet counts are still sent.
        const auto figure = [&](double campaign::PerFigures::*which) {
            return s.per ? Number((*s.per).*which) : std::nullopt;
        };
        points.Add({std::to_string(p), TextOf(point.setting.channelMhz),
                    NameOf(point.setting.power), NameOf(point.setting.mode),
                    std::to_string(s.cycles), std::to_string(s.packetsSent),
                    std::to_string(s.packetsReceived), figure(&campaign::PerFigures::overall),
                    figure(&campaign::PerFigures::mean), figure(&campaign::PerFigures::min),
                    figure(&campaign::PerFigures::max), std::to_string(s.durationMs)});
        // Cycles of all points go into one set of columns; the point's index `p` ties each to its
        // row in per_points.
        for (const campaign::CycleRow &row : point.cycles)
            cycles.Add({std::to_string(p), std::to_string(row.cycle), campaign::IsoTime(row.time),
                        std::to_string(row.elapsedMs), TextOf(row.received),
                        row.per ? Number(*row.per) : std::nullopt});
    }
    // unnest lines the arrays up by position, one row for each place, and the casts tell the
    // server how to read each array's text.
    InsertRows(server,
               "INSERT INTO kestran.per_points SELECT $1, * FROM unnest($2::integer[], "
               "$3::integer[], $4::text[], $5::text[], $6::bigint[], $7::bigint[], "
               "$8::bigint[], $9::float8[], $10::float8[], $11::float8[], $12::float8[], "
               "$13::bigint[])",
               points, id);
    InsertRows(server,
               "INSERT INTO kestran.per_cycles SELECT $1, * FROM unnest($2::integer[], "
               "$3::bigint[], $4::timestamptz[], $5::bigint[], $6::integer[], $7::float8[])",
               cycles, id);
    // Seven columns, $2 to $8. A count or signal level that was not read goes as NULL, while the
    // outcome is always given.
    Columns rx(7);
    for (size_t p = 0; p < run.rxPoints.size(); ++p) {
        const campaign::RxPoint &point = run.rxPoints[p];
        rx.Add({std::to_string(p), std::to_string(point.channelMhz), campaign::IsoTime(point.time),
                std::to_string(point.elapsedMs), TextOf(point.rxCount), TextOf(point.rssiDbm),
                std::string(link::FailureText(point.outcome.Why()))});
    }
    InsertRows(server,
               "INSERT INTO kestran.rx_points SELECT $1, * FROM unnest($2::integer[], "
               "$3::integer[], $4::timestamptz[], $5::bigint[], $6::integer[], $7::integer[], "
               "$8::text[])",
               rx, id);
    // A run has at most one of each of these, with run_id as the whole primary key, so plain
    // values do in place of arrays.
    if (run.idBurn)
        server.Execute("INSERT INTO kestran.id_burns VALUES ($1, $2, $3, $4)",
                       {id, run.idBurn->board, run.idBurn->written, run.idBurn->readBack});
    if (run.linkCheck)
        server.Execute("INSERT INTO kestran.link_checks VALUES ($1, $2)", {id, *run.linkCheck});
}

// The ids are read to the end before anything is sent; a run that ends in the meantime waits for
// the next send. A run still under way has no end and is left out.
std::vector<int64_t> RunsToSend(SqliteDatabase &local) {
    SqliteStatement query =
        local.Prepare("SELECT id FROM runs WHERE sent IS NULL AND ended IS NOT NULL ORDER BY id");
    std::vector<int64_t> runs;
    while (query.Step())
        runs.push_back(query.Int(0));
    return runs;
}

} // namespace

void PrepareServer(PgConnection &server) {
    // One transaction, because the advisory lock lasts until its end: a second station waits at
    // the lock until the first has committed, then finds the tables there. When a statement
    // throws, the transaction is left open, so the caller must drop the connection, as SendRuns
    // and ListServerRuns do.
    server.Execute("BEGIN");
    // Two stations meeting an empty server would both create the tables.
    server.Execute("SELECT pg_advisory_xact_lock(7369580)");
    server.Execute(kServerSchema);
    // Needs the runs table, so it follows the schema. Under the lock, its count of columns cannot
    // be outdated by another station preparing the server.
    AddPlanColumns(server);
    server.Execute("COMMIT");
}

std::string SyncTrouble(const SyncReport &report) {
    std::string trouble = report.refusal;
    if (!report.failure.empty())
        trouble += (trouble.empty() ? "" : "; ") + report.failure;
    return trouble;
}

SyncReport SendRuns(SqliteDatabase &local, const ServerTarget &target, const SyncHooks &hooks) {
    SyncReport report;
    std::vector<int64_t> runs;
    std::string refusal; // of the first run refused
    try {
        runs = RunsToSend(local);
        report.waiting = runs.size();
        // Returns before connecting, so a station with nothing to send reports no failure even
        // while the server is down.
        if (runs.empty())
            return report;
        PgConnection server(target, hooks.keepGoing);
        PrepareServer(server);
        SqliteStatement mark = local.Prepare("UPDATE runs SET sent = ?2 WHERE id = ?1");
        for (const int64_t id : runs) {
            // Stopping here leaves `failure` empty, and `waiting` still counts the runs not
            // reached. A stop during a statement ends the connection instead and arrives as a
            // StoreError.
            if (hooks.keepGoing && !hooks.keepGoing())
                break;
            // Outside the inner try, so that an error of the local database ends the sending and
            // is not counted as a refusal by the server.
            const std::optional<StoredRun> run = LoadRun(local, id);
            std::optional<std::string> serverId;
            try {
                server.Execute("BEGIN");
                serverId = InsertRun(server, *run);
                if (serverId)
                    InsertMeasurements(server, *run, *serverId);
                server.Execute("COMMIT");
            } catch (const StoreError &error) {
                // Tells a refusal from a lost connection: with the connection gone no later run
                // could be sent either, so the error goes on to the outer catch.
                if (!server.Open())
                    throw;
                // A failed statement leaves the transaction aborted, and PostgreSQL rejects
                // further statements until it is rolled back; without this the next run would fail
                // too.
                server.Execute("ROLLBACK");
                // Only the first refusal's reason is kept; later ones are just counted. The
                // `continue` passes over the mark and the countdown, so a refused run stays in
                // `waiting`: of 5 runs with one refused, `sent` can reach 4 and `waiting` ends at
                // 1.
                if (report.refused++ == 0)
                    refusal = "run " + std::to_string(id) + ": " + error.Why();
                continue;
            }
            if (hooks.afterServerCommit)
                hooks.afterServerCommit(id);
            // Only after the commit: marked earlier, a run whose commit failed would never be sent
            // again. If the marking itself fails, the next send finds the uuid on the server and
            // counts the run as known.
            mark.Bind(1, id).Bind(2, campaign::IsoTime(std::chrono::system_clock::now())).Run();
            // No server id means that InsertRun found the run there already.
            ++(serverId ? report.sent : report.known);
            --report.waiting;
        }
    } catch (const StoreError &error) {
        // Only a StoreError becomes part of the report; another exception, such as one from a
        // hook, goes on to the caller.
        report.failure = error.what();
    }
    // Put together after the catch, so that refusals are reported even when the connection was
    // lost later on.
    if (report.refused > 0)
        report.refusal =
            target.name + " refused " +
            (report.refused == 1 ? refusal
                                 : std::to_string(report.refused) + " runs (" + refusal + ")");
    return report;
}

} // namespace kestran::results
