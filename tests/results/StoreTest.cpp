// The station's results database: what a recorder writes reads back whole, runs cut off stay
// "interrupted", files of other versions and files that cannot be written are refused with
// their name.

#include "PlanRuns.h"

#include "results/RunRecorder.h"
#include "results/StoredTime.h"
#include "results/store/RunQueries.h"
#include "results/store/RunStore.h"
#include "results/store/Schema.h"

#include "profiles/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

namespace kestran::results {
namespace {

using profiles::TempFolder;
using namespace std::chrono_literals;

// Each test records runs into a results file in a temporary folder of its own, then reads that
// file back with LoadRun() and ListRuns() through a RunStore of its own. The helpers build
// contexts and cycles from fixed times and counts, so that expected values can be worked out by
// hand. Run numbers are asserted as literals and follow the order in which rows are written to a
// new file, so recording one more run in a test shifts the numbers after it. The later tests cover
// files of earlier versions, refused files, a locked file and several processes opening one file.
const campaign::WallTime kStart = campaign::WallTime{} + 20000h;

// Each call makes a new uuid, so a test can record many runs in one file although the uuid column
// is UNIQUE. All else but the kind and the command built from it is the same, `started` included:
// runs made from it tie on their start time.
RunContext Context(std::string kind) {
    return {.uuid = NewRunUuid(),
            .command = kind + " --cycles 2",
            .kind = kind,
            .started = kStart,
            .version = "2.1.0",
            .station = "bench-2",
            .operatorName = "ann",
            .adapter = "simulated bench with faults: loss=0.5",
            .simulated = true,
            .profile = "kr2401.ini",
            .profileSha256 = "ab12",
            .boards = "tx,rx",
            .perBoards = {.channelMhz = 2440},
            .cyclesPerPoint = 2,
            .maxPer = 0.05};
}

// Time and elapsed time both follow from the cycle number: cycle 2 is at kStart + 6s with 6600 ms
// elapsed. The PER is derived from the count, so the two cannot disagree; 990 received of 1000
// gives 0.01.
campaign::CycleRow Cycle(uint32_t n, int32_t received) {
    return {.cycle = n,
            .time = kStart + n * 3s,
            .elapsedMs = n * 3300,
            .received = received,
            .per = per::PacketErrorRate(received)};
}

// A PER run of two cycles, recorded as the runner records it.
void RecordPerRun(RunRecorder &recorder, RunOutcome outcome = RunOutcome::Passed) {
    // Begin() opens the run that the calls up to End() belong to. The number the run gets depends
    // on how many rows the file already holds.
    recorder.Begin(Context("per"));
    recorder.Append("@ Start PER Test ");
    recorder.Cycle(Cycle(1, 990));
    recorder.Append("@ RX count line");
    recorder.Cycle(Cycle(2, 970));
    // The point carries the same two cycles that were handed over one by one above. A reader must
    // still find two of them, not four.
    campaign::PerPointResult point{.setting = {.channelMhz = 2440},
                                   .cycles = {Cycle(1, 990), Cycle(2, 970)},
                                   .summary = {},
                                   .time = kStart + 7s,
                                   .elapsedMs = 6600};
    // 990 + 970 = 1960 received of 2000 sent, so the overall PER is 40 / 2000 = 0.02, which the
    // tests expect back.
    point.summary = campaign::Summarize(point.cycles, 6600);
    recorder.PerPoint(point);
    // The verdict goes in before End(), as it is read back as part of the run's ending. It stays
    // Pass even when the caller asks for a Failed outcome: the two are stored separately.
    recorder.SetVerdict(campaign::Verdict::Pass);
    recorder.End({.ended = kStart + 8s, .outcome = outcome});
}

TEST(ResultsStore, ARecordedRunReadsBackWhole) {
    TempFolder folder;
    // Nothing here creates "deep", so OpenRunStore() has to make the missing folder as well as the
    // file.
    const auto path = folder.path() / "deep" / "results.sqlite";
    RunRecorder recorder(OpenRunStore(path));
    RecordPerRun(recorder);
    // A recorder keeps its error instead of throwing it, so it has to be asked; otherwise a failed
    // write would only show as puzzling differences further down.
    ASSERT_EQ(recorder.Failure(), "");

    // A second store on the same file, while the recorder still has its own open: what is read
    // comes from the file, not from the recorder's memory.
    RunStore store(path);
    const std::optional<StoredRun> run = LoadRun(store.Database(), 1);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->context.station, "bench-2");
    EXPECT_EQ(run->context.adapter, "simulated bench with faults: loss=0.5");
    EXPECT_EQ(run->context.perBoards.channelMhz, 2440);
    // Exact comparison is right here: SQLite keeps a REAL as an 8-byte double, so a value that is
    // only stored comes back bit for bit. The computed PER below is compared with
    // EXPECT_DOUBLE_EQ.
    EXPECT_EQ(run->context.maxPer, 0.05);
    ASSERT_TRUE(run->ending);
    EXPECT_EQ(run->ending->outcome, RunOutcome::Passed);
    EXPECT_EQ(run->ending->verdict, campaign::Verdict::Pass);
    // The first line's trailing space must survive, and the lines keep the order in which they
    // were appended.
    EXPECT_EQ(run->log, (std::vector<std::string>{"@ Start PER Test ", "@ RX count line"}));
    ASSERT_EQ(run->perPoints.size(), 1u);
    const campaign::PerPointResult &point = run->perPoints.front();
    ASSERT_EQ(point.cycles.size(), 2u);
    EXPECT_EQ(point.cycles[1].received, 970);
    EXPECT_EQ(point.cycles[1].time, kStart + 6s);
    EXPECT_EQ(point.summary.packetsReceived, 1960);
    EXPECT_DOUBLE_EQ(point.summary.per->overall, 0.02);

    const std::vector<RunListing> listed = ListRuns(store.Database(), {});
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed.front().outcome, "passed");
    EXPECT_DOUBLE_EQ(*listed.front().per, 0.02);
}

// Three runs are recorded: 1 passed and 2 failed, both on "tx,rx", and 3 a burn on "rx" alone with
// another profile. All start at kStart, so "newest first" here rests on the later recorded run
// coming first among equal start times.
TEST(ResultsStore, FiltersPickRunsNewestFirst) {
    TempFolder folder;
    const auto path = folder.path() / "results.sqlite";
    RunRecorder recorder(OpenRunStore(path));
    RecordPerRun(recorder);
    RecordPerRun(recorder, RunOutcome::Failed);
    RunContext burn = Context("burn-id");
    burn.boards = "rx";
    burn.profile = "kr3001.ini";
    recorder.Begin(burn);
    recorder.End({.ended = kStart, .outcome = RunOutcome::Passed});

    RunStore store(path);
    struct Case {
        RunFilter filter;
        std::vector<int64_t> runs;
    };
    // A board matches as one entry of the run's list: "tx" finds 1 and 2 but not 3, "rx" finds all
    // three. The limit keeps the newest runs. `since` includes its own instant: kStart finds every
    // run, one second later finds none.
    const Case cases[] = {
        {{}, {3, 2, 1}},
        {{.limit = 2}, {3, 2}},
        {{.outcome = RunOutcome::Failed}, {2}},
        {{.profile = "kr3001.ini"}, {3}},
        {{.board = "tx"}, {2, 1}},
        {{.board = "rx"}, {3, 2, 1}},
        {{.board = "dut"}, {}},
        {{.station = "another"}, {}},
        {{.since = kStart + 1s}, {}},
        {{.since = kStart}, {3, 2, 1}},
    };
    for (const Case &c : cases) {
        std::vector<int64_t> runs;
        for (const RunListing &run : ListRuns(store.Database(), c.filter))
            runs.push_back(run.id);
        EXPECT_EQ(runs, c.runs);
    }
}

// A process killed during a soak: its cycles so far are there, and its run says it did not
// end well.
TEST(ResultsStore, AKilledRunKeepsItsCyclesAndIsInterrupted) {
    TempFolder folder;
    const auto path = folder.path() / "results.sqlite";
    // The fork comes before the parent opens any store, because an SQLite connection must not be
    // carried across a fork.
    const pid_t child = fork();
    if (child == 0) {
        RunRecorder recorder(OpenRunStore(path));
        recorder.Begin(Context("per"));
        for (uint32_t n = 1; n <= 3; ++n)
            recorder.Cycle(Cycle(n, 1000));
        // The cycles have to be in the file before _exit(), which runs no destructors: whatever
        // the recorder still held would be lost, and no End() is ever recorded.
        recorder.Flush();
        _exit(0); // as SIGKILL would: nothing more is written
    }
    int status = 0;
    // The wait also reaps the child. Until then its pid would still exist as a zombie, and the
    // store opened next has to find that process gone.
    waitpid(child, &status, 0);

    RunStore store(path); // finds the run's process gone
    const std::optional<StoredRun> run = LoadRun(store.Database(), 1);
    ASSERT_TRUE(run);
    ASSERT_TRUE(run->ending);
    EXPECT_EQ(run->ending->outcome, RunOutcome::Interrupted);
    EXPECT_EQ(run->ending->why, kEndNotRecorded);
    EXPECT_EQ(run->ending->ended, kStart + 9s); // its last cycle
    // The child never called PerPoint(), yet a point with its summary is there, made up from the
    // three cycles alone.
    ASSERT_EQ(run->perPoints.size(), 1u);
    EXPECT_EQ(run->perPoints.front().cycles.size(), 3u);
    EXPECT_EQ(run->perPoints.front().summary.cycles, 3u);
    EXPECT_EQ(ListRuns(store.Database(), {}).front().outcome, "interrupted");
}

// A run held open around others (a plan's own, around its steps'): its row is there at once,
// open, and its end and its last lines go to that row, not to another's.
TEST(ResultsStore, AHeldRunIsWrittenAtOnceAndEndsInItsOwnRow) {
    TempFolder folder;
    const auto path = folder.path() / "results.sqlite";
    RunRecorder recorder(OpenRunStore(path));
    recorder.Begin(Context("plan"));
    recorder.Append("@ plan board check: serial SN-1, operator ann, 1 steps");
    // Hold() hands the open run to the caller and leaves the recorder with none, so that
    // RecordPerRun() can begin and end another run in between.
    std::optional<RunRecorder::HeldRun> held = recorder.Hold();
    ASSERT_TRUE(held);
    EXPECT_FALSE(recorder.RunOpen());
    {
        // Opening a store marks runs whose process is gone as interrupted. This one's process is
        // alive, so its row has to stay open.
        RunStore store(path);
        const std::vector<RunListing> listed = ListRuns(store.Database(), {});
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(listed.front().outcome, "running"); // its process is this one
    }
    // The plan's row was written when it was held and took number 1, so this run becomes number 2.
    RecordPerRun(recorder);
    // From here Append() and End() go to run 1 again, although run 2 was written last.
    recorder.Resume(*held);
    recorder.Append("@ plan verdict: PASS");
    recorder.End({.ended = kStart + 9s, .outcome = RunOutcome::Passed});

    RunStore store(path);
    const std::optional<StoredRun> plan = LoadRun(store.Database(), 1);
    ASSERT_TRUE(plan && plan->ending);
    EXPECT_EQ(plan->context.kind, "plan");
    EXPECT_EQ(plan->ending->outcome, RunOutcome::Passed);
    // The lines from before and after the hold form one log, with none of the inner run's lines
    // between them.
    EXPECT_EQ(plan->log,
              (std::vector<std::string>{"@ plan board check: serial SN-1, operator ann, 1 steps",
                                        "@ plan verdict: PASS"}));
    const std::optional<StoredRun> per = LoadRun(store.Database(), 2);
    ASSERT_TRUE(per && per->ending);
    EXPECT_EQ(per->context.kind, "per");
    EXPECT_EQ(per->log, (std::vector<std::string>{"@ Start PER Test ", "@ RX count line"}));
    // Still two rows: resuming continues the held row and adds none.
    EXPECT_EQ(ListRuns(store.Database(), {}).size(), 2u);
    EXPECT_FALSE(RunRecorder().Hold()); // nothing recorded, nothing held
}

// The first schema, as version 1 of Kestran wrote it, with a run in it.
constexpr const char *kVersion1File = R"(
CREATE TABLE runs (id INTEGER PRIMARY KEY, uuid TEXT NOT NULL UNIQUE, command TEXT NOT NULL,
 kind TEXT NOT NULL, started TEXT NOT NULL, ended TEXT, version TEXT NOT NULL,
 station TEXT NOT NULL, operator TEXT NOT NULL, adapter TEXT NOT NULL,
 simulated INTEGER NOT NULL, profile TEXT NOT NULL, profile_sha256 TEXT, boards TEXT NOT NULL,
 channel_mhz INTEGER, power TEXT, power_index INTEGER, mode TEXT, mode_index INTEGER,
 cycles_per_point INTEGER, max_per REAL, listen_ms INTEGER, outcome TEXT, why TEXT,
 failure TEXT, exit_status INTEGER, verdict TEXT, host TEXT NOT NULL, pid INTEGER NOT NULL);
CREATE INDEX runs_by_start ON runs (started);
CREATE TABLE log_text (run_id INTEGER NOT NULL REFERENCES runs (id), seq INTEGER NOT NULL,
 text TEXT NOT NULL, PRIMARY KEY (run_id, seq)) WITHOUT ROWID;
CREATE TABLE per_cycles (run_id INTEGER NOT NULL REFERENCES runs (id), point INTEGER NOT NULL,
 cycle INTEGER NOT NULL, time TEXT NOT NULL, elapsed_ms INTEGER NOT NULL, received INTEGER,
 per REAL, PRIMARY KEY (run_id, point, cycle)) WITHOUT ROWID;
CREATE TABLE per_points (run_id INTEGER NOT NULL REFERENCES runs (id), point INTEGER NOT NULL,
 channel_mhz INTEGER, power TEXT, power_index INTEGER, mode TEXT, mode_index INTEGER,
 time TEXT, elapsed_ms INTEGER, cycles INTEGER, packets_sent INTEGER,
 packets_received INTEGER, per REAL, per_mean REAL, per_min REAL, per_max REAL,
 duration_ms INTEGER, PRIMARY KEY (run_id, point)) WITHOUT ROWID;
CREATE TABLE rx_points (run_id INTEGER NOT NULL REFERENCES runs (id), point INTEGER NOT NULL,
 channel_mhz INTEGER NOT NULL, time TEXT NOT NULL, elapsed_ms INTEGER NOT NULL,
 rx_count INTEGER, rssi_dbm INTEGER, outcome TEXT NOT NULL,
 PRIMARY KEY (run_id, point)) WITHOUT ROWID;
CREATE TABLE id_burns (run_id INTEGER PRIMARY KEY REFERENCES runs (id), board TEXT NOT NULL,
 written TEXT NOT NULL, read_back TEXT NOT NULL);
CREATE TABLE link_checks (run_id INTEGER PRIMARY KEY REFERENCES runs (id),
 status TEXT NOT NULL);
INSERT INTO runs VALUES (1, 'c0ffee00-0000-4000-8000-000000000001', 'swb-sp', 'swb-sp',
 '2025-03-01T09:00:00.000Z', '2025-03-01T09:00:00.120Z', '2.0.0', 'bench-1', 'ann',
 'simulated bench', 1, 'kr2401.ini', NULL, 'dut', NULL, NULL, NULL, NULL, NULL, NULL, NULL,
 NULL, 'passed', '', 'ok', 0, NULL, 'bench-1', 1);
INSERT INTO log_text VALUES (1, 1, 'VK58 EVK: Swire OK' || char(10));
INSERT INTO link_checks VALUES (1, 'VK58 EVK: Swire OK');
PRAGMA user_version = 1;
)";

// Runs a script through SQLite's own C interface, past RunStore, so that no schema is created or
// upgraded on the way. The file is created if missing; if it exists, the script works on what is
// there, which lets several scripts build up one file. A failed ASSERT leaves only this function,
// and the calling test goes on.
void WriteFile(const std::filesystem::path &path, const char *sql) {
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.string().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Version 2 added when the lab's server took each run; that one was sent.
constexpr const char *kVersion2Step = R"(
ALTER TABLE runs ADD COLUMN sent TEXT;
CREATE INDEX runs_to_send ON runs (id) WHERE sent IS NULL AND ended IS NOT NULL;
CREATE INDEX runs_open ON runs (host) WHERE ended IS NULL;
UPDATE runs SET sent = '2025-03-01T09:05:00.000Z';
PRAGMA user_version = 2;
)";

TEST(ResultsStore, FilesOfEarlierVersionsAreBroughtUpToDate) {
    struct Case {
        int version;
        std::vector<const char *> steps;
        std::optional<campaign::WallTime> sent;
    };
    // Version 1 has no `sent` column, so its run must come back as not sent. The version 2 step
    // fills the column for the run already there, and the upgrade has to keep that time.
    const Case cases[] = {
        {1, {kVersion1File}, std::nullopt},
        {2, {kVersion1File, kVersion2Step}, ParseIsoTime("2025-03-01T09:05:00.000Z")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version));
        TempFolder folder;
        const auto path = folder.path() / "results.sqlite";
        // The scripts run in order on one file: a version 2 file is the version 1 script followed
        // by the step that alters its tables.
        for (const char *step : c.steps)
            WriteFile(path, step);
        // Opening the store is what upgrades the file; the checks below then read the old run
        // through the new schema.
        RunStore store(path);
        EXPECT_EQ(SchemaVersion(store.Database()), kSchemaVersion);
        const std::optional<StoredRun> old = LoadRun(store.Database(), 1);
        ASSERT_TRUE(old);
        EXPECT_EQ(old->context.version, "2.0.0");
        EXPECT_EQ(old->linkCheck, "VK58 EVK: Swire OK");
        // The stored text ends in a newline, char(10), which is not part of the line read back.
        EXPECT_EQ(old->log, std::vector<std::string>{"VK58 EVK: Swire OK"});
        EXPECT_EQ(old->sent, c.sent);
        EXPECT_FALSE(old->context.plan);
        ASSERT_TRUE(old->ending);
        EXPECT_FALSE(old->ending->stepVerdict);
        // and takes new runs beside it, a plan's among them
        RunRecorder recorder(OpenRunStore(path));
        RecordPerRun(recorder);
        RecordBoardPlan(recorder, "bench-2", "SN-7", kStart);
        EXPECT_EQ(recorder.Failure(), "");
        // Six runs: the old one, the PER run and the four that RecordBoardPlan() adds. Only those
        // four carry the serial.
        EXPECT_EQ(ListRuns(store.Database(), {}).size(), 6u);
        EXPECT_EQ(ListRuns(store.Database(), {.serial = "SN-7"}).size(), 4u);
        // A board's runs are looked up in the serial's index.
        SqliteStatement plan = store.Database().Prepare(
            "EXPLAIN QUERY PLAN SELECT id FROM runs WHERE serial = 'SN-7' ORDER BY id DESC");
        ASSERT_TRUE(plan.Step());
        // Column 3 of EXPLAIN QUERY PLAN's rows is the readable detail, which names the index
        // used. Neither old script creates this index, so finding it shows that the upgrade did.
        EXPECT_NE(plan.Text(3).find("runs_by_serial"), std::string::npos) << plan.Text(3);
    }
}

// Compares field by field, so that a failure names the field that differs; a field added to
// PlanTrace is compared only once it gets a line here. The first assertion guards the dereferences
// after it. When it fails, the caller still goes on.
void ExpectTrace(const std::optional<PlanTrace> &stored, const PlanTrace &recorded) {
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->serial, recorded.serial);
    EXPECT_EQ(stored->plan, recorded.plan);
    EXPECT_EQ(stored->planFile, recorded.planFile);
    EXPECT_EQ(stored->planSha256, recorded.planSha256);
    EXPECT_EQ(stored->limitsSha256, recorded.limitsSha256);
    EXPECT_EQ(stored->planRun, recorded.planRun);
    EXPECT_EQ(stored->step, recorded.step);
    EXPECT_EQ(stored->attempt, recorded.attempt);
    EXPECT_EQ(stored->limits, recorded.limits);
}

// Each attempt of a plan's step, and the plan's own run, read back with the board, the plan,
// its limits and the verdict; a run of no plan has none of it.
TEST(ResultsStore, APlansRunsReadBackWithTheirBoardAndVerdicts) {
    TempFolder folder;
    const auto path = folder.path() / "results.sqlite";
    RunRecorder recorder(OpenRunStore(path));
    RecordBoardPlan(recorder, "bench-2", "SN-1", kStart);
    RecordPerRun(recorder);
    RecordBoardPlan(recorder, "bench-2", "SN-2", kStart + 10s);
    ASSERT_EQ(recorder.Failure(), "");

    RunStore store(path);
    // Each RecordBoardPlan() writes four runs, the plan's own last: SN-1 takes 1 to 4, the PER run
    // 5, SN-2 6 to 9.
    const std::optional<StoredRun> own = LoadRun(store.Database(), 4);
    ASSERT_TRUE(own && own->context.plan);
    // The uuid is new on every execution, so the expected value has to be read from the plan's own
    // run. The attempts must all point to it.
    const std::string planRun = own->context.uuid;
    for (size_t i = 0; i < std::size(kBoardPlan); ++i) {
        SCOPED_TRACE(i);
        const std::optional<StoredRun> run = LoadRun(store.Database(), static_cast<int64_t>(i + 1));
        ASSERT_TRUE(run);
        ExpectTrace(run->context.plan, TraceOf("SN-1", kBoardPlan[i], planRun));
        ASSERT_TRUE(run->ending);
        EXPECT_EQ(run->ending->stepVerdict, kBoardPlan[i].verdict);
        EXPECT_EQ(run->ending->why, kBoardPlan[i].why);
    }
    const std::optional<StoredRun> outside = LoadRun(store.Database(), 5);
    ASSERT_TRUE(outside && outside->ending);
    EXPECT_FALSE(outside->context.plan);
    EXPECT_FALSE(outside->ending->stepVerdict);
    // coalesce() gives its first argument that is not NULL, so the condition holds only if all ten
    // columns are NULL. An empty string stored in one of them would fail it, a difference the
    // loaded run might not show.
    SqliteStatement empty = store.Database().Prepare(
        "SELECT count(*) FROM runs WHERE id = 5 AND coalesce(serial, plan, plan_file, "
        "plan_sha256, limits_sha256, plan_run, step, attempt, limits, step_verdict) IS NULL");
    ASSERT_TRUE(empty.Step());
    EXPECT_EQ(empty.Int(0), 1);

    struct Case {
        RunFilter filter;
        std::vector<int64_t> runs;
    };
    // Filters combine, so a run has to meet them all: of SN-2's four runs only 6 and 7 are of kind
    // "per". The limit counts after the filtering, leaving 9, the newest of that board.
    const Case cases[] = {
        {{.serial = "SN-1"}, {4, 3, 2, 1}},
        {{.serial = "SN-2"}, {9, 8, 7, 6}},
        {{.kind = "per", .serial = "SN-2"}, {7, 6}},
        {{.serial = "SN-2", .limit = 1}, {9}},
        {{.serial = "SN-3"}, {}},
    };
    for (const Case &c : cases) {
        std::vector<int64_t> runs;
        for (const RunListing &run : ListRuns(store.Database(), c.filter))
            runs.push_back(run.id);
        EXPECT_EQ(runs, c.runs);
    }
    // Newest first, so index 0 is run 4, the plan's own, which has no step name, and index 2 is
    // run 2, the second attempt of its step.
    const std::vector<RunListing> listed = ListRuns(store.Database(), {.serial = "SN-1"});
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(listed[0].step, "");
    EXPECT_EQ(listed[0].stepVerdict, plan::StepVerdict::Error);
    EXPECT_EQ(listed[2].serial, "SN-1");
    EXPECT_EQ(listed[2].step, "per-2440");
    EXPECT_EQ(listed[2].attempt, 2u);
    EXPECT_EQ(listed[2].stepVerdict, plan::StepVerdict::Marginal);
    EXPECT_FALSE(ListRuns(store.Database(), {}).at(4).serial); // run 5, of no plan
}

// Binary mode keeps every byte as it is. A file that cannot be opened reads as an empty string.
std::string FileBytes(const std::filesystem::path &path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Each refused file is named, and nothing is written to it or left beside it.
TEST(ResultsStore, FilesThatCannotBeRecordedInAreNamed) {
    TempFolder folder;
    struct Case {
        const char *name;
        std::function<void(const std::filesystem::path &)> make;
        std::string why;
    };
    // The 9 has to stay above kSchemaVersion for the first case to mean "newer". The second file
    // has a table but no version set, unlike a new empty file, which a store takes over. The third
    // lacks SQLite's header, and its message is SQLite's own.
    const Case cases[] = {
        {"newer.sqlite", [](const auto &path) { WriteFile(path, "PRAGMA user_version = 9;"); },
         "results database of a newer version (9; this Kestran reads up to " +
             std::to_string(kSchemaVersion) + ")"},
        {"other.sqlite",
         [](const auto &path) { WriteFile(path, "CREATE TABLE notes (text TEXT);"); },
         "not a Kestran results database"},
        {"damaged.sqlite", [](const auto &path) { std::ofstream(path) << std::string(8192, 'x'); },
         "file is not a database"},
    };
    for (const Case &c : cases) {
        const auto path = folder.path() / c.name;
        c.make(path);
        // Taken before the store sees the file, to compare with afterwards.
        const std::string content = FileBytes(path);
        try {
            RunStore store(path);
            ADD_FAILURE() << c.name << " was taken";
        } catch (const StoreError &error) {
            EXPECT_NE(std::string(error.what()).find("'" + path.string() + "': "),
                      std::string::npos)
                << error.what();
            EXPECT_NE(std::string(error.what()).find(c.why), std::string::npos) << error.what();
        }
        // Compared inside EXPECT_TRUE, so that a failure does not print the whole binary content.
        EXPECT_TRUE(FileBytes(path) == content) << c.name << " was changed";
        for (const char *beside : {"-wal", "-shm", "-journal"})
            EXPECT_FALSE(std::filesystem::exists(path.string() + beside)) << c.name << beside;
    }
}

// A file another process holds locked: the recorder gives up after its wait, keeps the
// message, records no more, and closes nothing it could not.
TEST(ResultsStore, ALockedFileFailsTheRecordNotTheRun) {
    TempFolder folder;
    const auto path = folder.path() / "results.sqlite";
    { RunStore create(path); }
    // This store opens before the lock is taken, so that what fails is the recording and not the
    // opening. The 50 limits its wait for a lock and keeps the test short.
    RunRecorder recorder(std::make_unique<RunStore>(path, 50));
    SqliteDatabase other(path, SqliteDatabase::Mode::ReadWrite, 0);
    // EXCLUSIVE takes the lock at once instead of at the first write, and holds it until the
    // COMMIT below.
    other.Execute("BEGIN EXCLUSIVE");
    recorder.Begin(Context("per"));
    recorder.Cycle(Cycle(1, 1000));
    // Makes the recorder carry out its writes now, while the lock is held, so that Failure() has
    // something to report.
    recorder.Flush();
    EXPECT_EQ(recorder.Failure(), "cannot record in '" + path.string() + "': database is locked");
    EXPECT_FALSE(recorder.Recording());
    other.Execute("COMMIT");
    // The lock is gone by now, so this write could succeed; the empty list below shows that
    // neither it nor the earlier records were written late.
    recorder.Cycle(Cycle(2, 1000)); // nothing more once a record failed
    RunStore store(path);
    EXPECT_TRUE(ListRuns(store.Database(), {}).empty());
}

// Runners started together on a file that does not exist yet: each waits for the others'
// creating the file, its schema and WAL, as it waits for any other write, and every run is
// recorded.
TEST(ResultsStore, RunnersOpeningANewFileTogetherAreAllRecorded) {
    constexpr int kRunners = 6;
    // The outcome depends on how the processes happen to interleave, so the race is run
    // repeatedly, each time on a file name not used before.
    constexpr int kTries = 20;
    TempFolder folder;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        const auto path = folder.path() / ("results-" + std::to_string(attempt) + ".sqlite");
        // A pipe as starting gate: each child blocks in read() until no write end is open any
        // more, then all go on together.
        int barrier[2];
        ASSERT_EQ(pipe(barrier), 0);
        std::vector<pid_t> runners;
        for (int n = 0; n < kRunners; ++n) {
            const pid_t child = fork();
            if (child == 0) {
                // The child inherited a copy of the write end. Left open, it would keep the pipe
                // from ever reaching EOF, and every runner would hang in its read().
                close(barrier[1]);
                char byte;
                [[maybe_unused]] const auto released = read(barrier[0], &byte, 1); // at EOF
                try {
                    RunStore store(path);
                    Batch batch;
                    // A beginning without an end, committed straight to the store without a
                    // recorder: creating the file and inserting one row is all that is raced here.
                    batch.begin = Context("per");
                    store.Commit(0, batch);
                    // _exit() and not return: the child must not run on into the parent's loop and
                    // the remaining tests, nor flush output buffers copied from the parent.
                    _exit(0);
                } catch (const StoreError &error) {
                    std::fprintf(stderr, "%s\n", error.what());
                    _exit(1);
                }
            }
            runners.push_back(child);
        }
        close(barrier[0]);
        close(barrier[1]); // releases them all at once
        for (const pid_t runner : runners) {
            int status = 0;
            // Every child is reaped before the file is counted, so no runner can still be writing.
            waitpid(runner, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "try " << attempt;
        }
        RunStore store(path);
        // Exit status 0 says that a commit did not throw; the count shows that all six rows are
        // really there. The runs have no end and their processes are gone, but they are listed all
        // the same.
        EXPECT_EQ(ListRuns(store.Database(), {}).size(), size_t{kRunners}) << "try " << attempt;
    }
}

} // namespace
} // namespace kestran::results
