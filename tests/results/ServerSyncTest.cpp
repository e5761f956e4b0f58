// Runs sent to a real PostgreSQL server, each exactly once: after the server was down, after a
// sender died between the server's commit and its own mark, with two senders at once; a
// wrong password or a server that does not answer leaves them waiting, and nothing twice.

#include "CliProcess.h"
#include "PgSuite.h"
#include "PlanRuns.h"
#include "StallingRelay.h"
#include "cli/CliRun.h"
#include "cli/GlobalOptions.h"
#include "cli/ResultsCommands.h"

#include "results/RunRecorder.h"
#include "results/server/BackgroundSender.h"
#include "results/server/ServerSync.h"
#include "results/store/RunStore.h"

#include "profiles/TempFolder.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace kestran::results {
namespace {

using namespace std::chrono_literals;

class ServerSync : public PgSuite {
protected:
    void SetUp() override { cluster_->Query("DROP SCHEMA IF EXISTS kestran CASCADE"); }

    // A station's database with `runs` more ended PER runs of `cycles` cycles each.
    std::filesystem::path Station(const std::string &name, int runs, uint32_t cycles = 3) {
        const auto path = folder_.path() / (name + ".sqlite");
        RunRecorder recorder(OpenRunStore(path));
        for (int i = 0; i < runs; ++i) {
            recorder.Begin({.uuid = NewRunUuid(),
                            .command = "per --cycles 3",
                            .kind = "per",
                            .started = std::chrono::system_clock::now(),
                            .version = "2.1.0",
                            .station = name,
                            .operatorName = "ann",
                            .adapter = "simulated bench",
                            .boards = "tx,rx"});
            recorder.Append("@ Start PER Test ");
            for (uint32_t n = 1; n <= cycles; ++n)
                recorder.Cycle({.cycle = n, .received = 990, .per = 0.01});
            recorder.End({.ended = std::chrono::system_clock::now()});
        }
        EXPECT_EQ(recorder.Failure(), "");
        return path;
    }
    // A station's database with a test plan run on each board, in turn, from `start` on.
    std::filesystem::path PlanStation(const std::string &name,
                                      const std::vector<std::string> &serials,
                                      campaign::WallTime start) {
        const auto path = folder_.path() / (name + ".sqlite");
        RunRecorder recorder(OpenRunStore(path));
        for (const std::string &serial : serials) {
            RecordBoardPlan(recorder, name, serial, start);
            start += 10s;
        }
        EXPECT_EQ(recorder.Failure(), "");
        return path;
    }
    // The plan's columns of the run `run` of `station`, '~' for NULL.
    static std::string PlanColumnsOf(const std::string &station, int run) {
        return cluster_->Query(
            "SELECT concat_ws('|', coalesce(serial, '~'), coalesce(plan, '~'), "
            "coalesce(plan_file, '~'), coalesce(plan_sha256, '~'), coalesce(limits_sha256, '~'), "
            "coalesce(plan_run, '~'), coalesce(step, '~'), coalesce(attempt::text, '~'), "
            "coalesce(limits, '~'), coalesce(step_verdict, '~')) FROM kestran.runs WHERE "
            "station = '" +
            station + "' AND station_run = " + std::to_string(run));
    }
    static std::string Count(const std::string &table) {
        return cluster_->Query("SELECT count(*) FROM kestran." + table);
    }
    static SyncReport Send(const std::filesystem::path &station, const std::string &conninfo,
                           const SyncHooks &hooks = {}) {
        RunStore store(station);
        return SendRuns(store.Database(), ReadServerTarget(conninfo), hooks);
    }

    // The server's own tables, before a send, for a lab's rule added to them.
    static void PrepareTables() {
        PgConnection server(ReadServerTarget(cluster_->ConnInfo()));
        PrepareServer(server);
    }
    // Whether `work` ended before the relay was cut, a minute on: cutting frees a sender stuck
    // in a send, so that the test ends either way.
    static bool EndsBeforeTheRelayIsCut(StallingRelay &relay, const std::function<void()> &work) {
        std::mutex mutex;
        std::condition_variable changed;
        bool ended = false;
        std::thread worker([&] {
            work();
            const std::lock_guard lock(mutex);
            ended = true;
            changed.notify_all();
        });
        bool inTime = false;
        {
            std::unique_lock lock(mutex);
            inTime = changed.wait_for(lock, 60s, [&] { return ended; });
        }
        if (!inTime)
            relay.Cut();
        worker.join();
        return inTime;
    }
    static bool BecomesTrue(const std::function<bool()> &state) {
        for (int look = 0; look < 6000 && !state(); ++look)
            std::this_thread::sleep_for(10ms);
        return state();
    }

    profiles::TempFolder folder_;
};

// A run far larger than the sockets' buffers, and what a relay lets through before it stalls:
// the start of a session and a few small runs.
constexpr uint32_t kLargeRun = 200'000;
constexpr size_t kRelayLimit = 64 * 1024;

TEST_F(ServerSync, EveryRunArrivesOnceWithItsRows) {
    const auto station = Station("bench-1", 3);
    const SyncReport first = Send(station, cluster_->ConnInfo());
    EXPECT_EQ(first.failure, "");
    EXPECT_EQ(first.sent, 3u);
    EXPECT_EQ(first.waiting, 0u);
    EXPECT_EQ(Count("runs"), "3");
    EXPECT_EQ(Count("per_cycles"), "9");
    EXPECT_EQ(Count("log_lines"), "3");
    EXPECT_EQ(cluster_->Query("SELECT DISTINCT adapter || ' ' || station FROM kestran.runs"),
              "simulated bench bench-1");
    // Sent runs are not sent again.
    const SyncReport again = Send(station, cluster_->ConnInfo());
    EXPECT_EQ(again.sent + again.known, 0u);
    EXPECT_EQ(Count("runs"), "3");
}

TEST_F(ServerSync, AServerThatWasDownGetsTheRunsLater) {
    const auto station = Station("bench-1", 2);
    cluster_->Stop();
    const SyncReport down = Send(station, cluster_->ConnInfo(true, 2));
    cluster_->Start();
    EXPECT_NE(down.failure.find("results server '127.0.0.1:"), std::string::npos) << down.failure;
    EXPECT_EQ(down.sent, 0u);
    EXPECT_EQ(down.waiting, 2u);
    const SyncReport up = Send(station, cluster_->ConnInfo());
    EXPECT_EQ(up.sent, 2u);
    EXPECT_EQ(Count("runs"), "2");
}

// The sender dies after the server committed a run and before the station marked it sent.
TEST_F(ServerSync, ASenderCutOffAfterTheServersCommitSendsNothingTwice) {
    const auto station = Station("bench-1", 3);
    SyncHooks dies;
    dies.afterServerCommit = [](int64_t run) {
        if (run == 2)
            throw StoreError("sender", "killed");
    };
    const SyncReport cut = Send(station, cluster_->ConnInfo(), dies);
    EXPECT_EQ(cut.sent, 1u);
    EXPECT_EQ(Count("runs"), "2"); // run 2 is there, unmarked at the station
    const SyncReport resumed = Send(station, cluster_->ConnInfo());
    EXPECT_EQ(resumed.known, 1u);
    EXPECT_EQ(resumed.sent, 1u);
    EXPECT_EQ(Count("runs"), "3");
    EXPECT_EQ(Count("per_cycles"), "9");
}

TEST_F(ServerSync, TwoSendersAtOnceSendEachRunOnce) {
    const auto one = Station("bench-1", 20);
    const auto two = Station("bench-2", 20);
    std::vector<std::thread> senders;
    // Two stations, and two senders of the first station's database (the window and a runner).
    for (const auto &station : {one, two, one})
        senders.emplace_back([&, station] { Send(station, cluster_->ConnInfo()); });
    for (std::thread &sender : senders)
        sender.join();
    EXPECT_EQ(Count("runs"), "40");
    EXPECT_EQ(Count("per_cycles"), "120");
    EXPECT_EQ(cluster_->Query("SELECT count(DISTINCT uuid) FROM kestran.runs"), "40");
}

TEST_F(ServerSync, AWrongPasswordLeavesTheRunsWaiting) {
    const auto station = Station("bench-1", 1);
    const SyncReport refused = Send(station, cluster_->ConnInfo(false));
    EXPECT_NE(refused.failure.find("password authentication failed"), std::string::npos)
        << refused.failure;
    EXPECT_EQ(refused.failure.find(PgCluster::kWrongPassword), std::string::npos);
    EXPECT_EQ(refused.waiting, 1u);
    EXPECT_EQ(Send(station, cluster_->ConnInfo()).sent, 1u);
}

TEST_F(ServerSync, AServerThatHangsIsGivenUp) {
    const auto station = Station("bench-1", 1);
    const int server = cluster_->ServerPid();
    kill(server, SIGSTOP);
    const auto began = std::chrono::steady_clock::now();
    const SyncReport hung = Send(station, cluster_->ConnInfo(true, 2));
    const auto waited = std::chrono::steady_clock::now() - began;
    kill(server, SIGCONT);
    EXPECT_NE(hung.failure, "");
    EXPECT_EQ(hung.waiting, 1u);
    EXPECT_LT(waited, 60s); // given up, not waited for forever
    EXPECT_EQ(Send(station, cluster_->ConnInfo()).sent, 1u);
    EXPECT_EQ(Count("runs"), "1");
}

// A rule of the lab's that a run breaks, on its row or on its measurements: that run is rolled
// back on the server and waits, tried again at each send; the runs after it go, and it goes
// once the server takes it.
TEST_F(ServerSync, ARunTheServerRefusesWaitsAndTheRunsAfterItGo) {
    struct Case {
        const char *rule;
        const char *lifted;
        const char *why;
    };
    const Case cases[] = {
        {"ALTER TABLE kestran.runs ADD CONSTRAINT lab_rule CHECK (station_run <> 2)",
         "ALTER TABLE kestran.runs DROP CONSTRAINT lab_rule",
         "new row for relation \"runs\" violates check constraint \"lab_rule\""},
        {"CREATE FUNCTION kestran.lab_rule() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN IF "
         "(SELECT station_run FROM kestran.runs WHERE id = NEW.run_id) = 2 THEN RAISE EXCEPTION "
         "''no such run at this lab''; END IF; RETURN NEW; END'; CREATE TRIGGER lab_rule BEFORE "
         "INSERT ON kestran.log_lines FOR EACH ROW EXECUTE FUNCTION kestran.lab_rule()",
         "DROP TRIGGER lab_rule ON kestran.log_lines", "no such run at this lab"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        cluster_->Query("DROP SCHEMA IF EXISTS kestran CASCADE");
        PrepareTables();
        cluster_->Query(c.rule);
        const auto station = Station("bench-" + std::to_string(&c - cases), 3);
        const std::string name = ReadServerTarget(cluster_->ConnInfo()).name;
        for (int send = 0; send < 2; ++send) {
            const SyncReport refused = Send(station, cluster_->ConnInfo());
            EXPECT_EQ(refused.sent, send == 0 ? 2u : 0u);
            EXPECT_EQ(refused.refused, 1u);
            EXPECT_EQ(refused.waiting, 1u);
            EXPECT_EQ(refused.failure, "");
            EXPECT_EQ(SyncTrouble(refused), name + " refused run 2: " + c.why);
        }
        const auto runsThere = [] {
            return cluster_->Query(
                "SELECT string_agg(station_run::text, ',' ORDER BY station_run) FROM kestran.runs");
        };
        EXPECT_EQ(runsThere(), "1,3");
        EXPECT_EQ(Count("log_lines"), "2");
        EXPECT_EQ(Count("per_cycles"), "6");
        cluster_->Query(c.lifted);
        const SyncReport taken = Send(station, cluster_->ConnInfo());
        EXPECT_EQ(taken.sent, 1u);
        EXPECT_EQ(taken.waiting, 0u);
        EXPECT_EQ(SyncTrouble(taken), "");
        EXPECT_EQ(runsThere(), "1,2,3");
        EXPECT_EQ(Count("log_lines"), "3");
        EXPECT_EQ(Count("per_cycles"), "9");
    }
}

// Both of the runner's sends say the run refused and send the rest: `results sync` fails, a
// command's own status stays its own.
TEST_F(ServerSync, TheRunnerSaysARefusedRunAndSendsTheRest) {
    PrepareTables();
    cluster_->Query("ALTER TABLE kestran.runs ADD CONSTRAINT lab_rule CHECK (station_run <> 1)");
    const auto station = Station("bench-1", 2);
    const std::string name = ReadServerTarget(cluster_->ConnInfo()).name;
    const std::string refusal =
        "kestran-cli: " + name +
        " refused run 1: new row for relation \"runs\" violates check constraint \"lab_rule\"; ";
    const cli::CliRun sync = cli::RunCliLines({"--results", station.string(), "--results-server",
                                               cluster_->ConnInfo(), "results", "sync"});
    EXPECT_EQ(sync.status, 1);
    EXPECT_EQ(sync.out, cli::Lines{"sent 1 runs to the " + name});
    EXPECT_EQ(sync.err, cli::Lines{refusal + "1 runs wait to be sent"});
    const cli::CliRun command = cli::RunCliLines(
        {"--results", station.string(), "--results-server", cluster_->ConnInfo(), "swb-sp"});
    EXPECT_EQ(command.status, 0);
    EXPECT_EQ(command.err,
              cli::Lines{refusal + "1 runs wait in '" + station.string() + "' for the next send"});
    EXPECT_EQ(Count("runs"), "2"); // runs 2 and 3, the command's own
}

// A server that stops taking a statement half-way (a relay that stops reading): the send is
// given up after the timeout, and the run goes at the next send.
TEST_F(ServerSync, ASendTheServerStopsTakingIsGivenUp) {
    const auto station = Station("bench-1", 1, kLargeRun);
    StallingRelay relay(cluster_->Port(), kRelayLimit);
    const ServerTarget target = ReadServerTarget(cluster_->ConnInfo(true, 10, relay.Port()), 1s);
    SyncReport stalled;
    EXPECT_TRUE(EndsBeforeTheRelayIsCut(relay, [&] {
        RunStore store(station);
        stalled = SendRuns(store.Database(), target);
    }));
    EXPECT_TRUE(relay.Stalled());
    EXPECT_EQ(stalled.failure, target.name + ": the server took nothing of the statement for 1 s");
    EXPECT_EQ(stalled.sent, 0u);
    EXPECT_EQ(stalled.waiting, 1u);
    relay.Cut(); // the server's end of the stalled session with it, and its transaction
    EXPECT_EQ(Send(station, cluster_->ConnInfo()).sent, 1u);
    EXPECT_EQ(Count("per_cycles"), std::to_string(kLargeRun));
}

// The same behind the runner: `results sync` and a command's own send end after the settings'
// timeout, the runs waiting, the command's status its own.
TEST_F(ServerSync, TheRunnerGivesUpASendTheServerStopsTaking) {
    struct Case {
        std::vector<std::string> command;
        int status;
        std::string said; // after the server's name
    };
    const Case cases[] = {
        {{"results", "sync"}, 1, "1 runs wait to be sent"},
        {{"swb-sp"}, 0, "2 runs wait in 'r.sqlite' for the next send"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command.front());
        profiles::TempFolder folder;
        std::filesystem::create_directories(CliProcess::SettingsFile(folder.path()).parent_path());
        folder.Write("settings/kestran/station.ini", "[station]\nresults_server_timeout = 1\n");
        std::filesystem::copy_file(Station(c.command.front(), 1, kLargeRun),
                                   folder.path() / "r.sqlite");
        StallingRelay relay(cluster_->Port(), kRelayLimit);
        const std::string conninfo = cluster_->ConnInfo(true, 10, relay.Port());
        std::vector<std::string> args = {"--results", "r.sqlite", "--results-server", conninfo};
        args.insert(args.end(), c.command.begin(), c.command.end());
        CliProcess runner(folder.path(), args);
        int status = -1;
        EXPECT_TRUE(EndsBeforeTheRelayIsCut(relay, [&] { status = runner.Wait(); }));
        EXPECT_EQ(status, c.status);
        EXPECT_TRUE(runner.Err().ends_with("kestran-cli: " + ReadServerTarget(conninfo).name +
                                           ": the server took nothing of the statement for 1 s; " +
                                           c.said + "\n"))
            << runner.Err();
        relay.Cut();
        EXPECT_EQ(Send(folder.path() / "r.sqlite", cluster_->ConnInfo()).waiting, 0u);
    }
}

// SIGINT while `results sync` waits for a server that stopped taking a run: it says how many
// runs went and that the rest wait, which go at the next send.
TEST_F(ServerSync, AnInterruptedSyncSaysWhatItSent) {
    profiles::TempFolder folder;
    std::filesystem::create_directories(CliProcess::SettingsFile(folder.path()).parent_path());
    folder.Write("settings/kestran/station.ini", "[station]\nresults_server_timeout = 3600\n");
    Station("bench-1", 2);
    const auto station = Station("bench-1", 1, kLargeRun);
    StallingRelay relay(cluster_->Port(), kRelayLimit);
    const std::string conninfo = cluster_->ConnInfo(true, 10, relay.Port());
    CliProcess sync(folder.path(), {"--results", station.string(), "--results-server", conninfo,
                                    "results", "sync"});
    ASSERT_TRUE(BecomesTrue([&] { return relay.Stalled(); }));
    sync.Signal(SIGINT);
    int status = -1;
    EXPECT_TRUE(EndsBeforeTheRelayIsCut(relay, [&] { status = sync.Wait(); }));
    EXPECT_EQ(status, 128 + SIGINT);
    EXPECT_EQ(sync.Err(), "kestran-cli: interrupted by SIGINT; sent 2 runs to the " +
                              ReadServerTarget(conninfo).name + "; 1 runs wait to be sent\n");
    EXPECT_EQ(sync.Out(), "");
    relay.Cut();
    EXPECT_EQ(Send(station, cluster_->ConnInfo()).sent, 1u);
    EXPECT_EQ(Count("runs"), "3");
}

// Closing the window while its sender is stuck in a send ends the sender at once, whatever the
// timeout; the run waits for the next start.
TEST_F(ServerSync, ClosingTheBackgroundSenderEndsASendTheServerStoppedTaking) {
    const auto station = Station("bench-1", 1, kLargeRun);
    StallingRelay relay(cluster_->Port(), kRelayLimit);
    auto sender = std::make_unique<BackgroundSender>(
        station, ReadServerTarget(cluster_->ConnInfo(true, 10, relay.Port()), 3600s), nullptr,
        BackgroundSender::Timing{.settleMs = 10, .retryMs = 60'000});
    ASSERT_TRUE(BecomesTrue([&] { return relay.Stalled(); }));
    EXPECT_TRUE(EndsBeforeTheRelayIsCut(relay, [&] { sender.reset(); }));
    relay.Cut();
    const SyncReport next = Send(station, cluster_->ConnInfo());
    EXPECT_EQ(next.sent + next.known, 1u);
    EXPECT_EQ(Count("per_cycles"), std::to_string(kLargeRun));
}

// The window's sending: what an earlier session left goes at the start, each run as it ends,
// and while the server is down the runs wait, told why, and go once it is back.
TEST_F(ServerSync, TheBackgroundSenderSendsAsRunsEndAndAgainOnceTheServerIsBack) {
    const auto station = Station("bench-1", 2);
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> told;
    const auto waitFor = [&](const std::function<bool()> &done) {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, 60s, [&] { return done(); });
    };
    // None before the sender made the server's tables.
    const auto runsOnServer = []() -> std::string {
        try {
            return cluster_->Query("SELECT count(*) FROM kestran.runs");
        } catch (const std::exception &) {
            return "none";
        }
    };
    {
        BackgroundSender sender(station, ReadServerTarget(cluster_->ConnInfo(true, 2)),
                                [&](const std::string &state) {
                                    const std::lock_guard lock(mutex);
                                    told.push_back(state);
                                    changed.notify_all();
                                },
                                {.settleMs = 10, .retryMs = 200});
        for (int i = 0; i < 600 && runsOnServer() != "2"; ++i)
            std::this_thread::sleep_for(50ms);
        EXPECT_EQ(runsOnServer(), "2");

        cluster_->Stop();
        Station("bench-1", 1);
        sender.RunEnded();
        waitFor([&] { return !told.empty() && !told.back().empty(); });
        ASSERT_FALSE(told.empty());
        EXPECT_NE(told.back().find("; 1 runs wait"), std::string::npos) << told.back();
        cluster_->Start();
        // Nothing tells it the server is back: it tries again by itself.
        waitFor([&] { return told.back().empty(); });
        EXPECT_EQ(told.back(), "");
    }
    EXPECT_EQ(runsOnServer(), "3");
    EXPECT_EQ(Count("per_cycles"), "9");
}

const campaign::WallTime kStart = campaign::WallTime{} + 20000h;

TEST_F(ServerSync, APlansRunsArriveWithTheirBoardAndVerdicts) {
    const auto station = PlanStation("bench-1", {"SN-1"}, kStart);
    Station("bench-1", 1); // and a run of no plan after them
    EXPECT_EQ(Send(station, cluster_->ConnInfo()).sent, 5u);
    const std::string planRun =
        cluster_->Query("SELECT uuid FROM kestran.runs WHERE kind = 'plan'");
    const std::string plan = std::string("SN-1|board check|board-check.plan|") + kPlanSha256 + "|" +
                             kLimitsSha256 + "|" + planRun + "|";
    EXPECT_EQ(PlanColumnsOf("bench-1", 1), plan + "per-2440|1|" + kPerLimits + "|fail");
    EXPECT_EQ(PlanColumnsOf("bench-1", 2), plan + "per-2440|2|" + kPerLimits + "|marginal");
    EXPECT_EQ(PlanColumnsOf("bench-1", 3), plan + "link|1|~|error");
    EXPECT_EQ(PlanColumnsOf("bench-1", 4), plan + "~|~|~|error");
    EXPECT_EQ(PlanColumnsOf("bench-1", 5), "~|~|~|~|~|~|~|~|~|~");
}

// A server whose tables an older Kestran made: a newer station's send adds the plan's
// columns, and an older station's rows, which do not name them, go in before and after.
TEST_F(ServerSync, AServerOfAnOlderKestranIsUpgradedAndStillTakesOlderRuns) {
    EXPECT_EQ(Send(Station("bench-0", 1), cluster_->ConnInfo()).sent, 1u);
    cluster_->Query("ALTER TABLE kestran.runs DROP COLUMN serial, DROP COLUMN plan, DROP COLUMN "
                    "plan_file, DROP COLUMN plan_sha256, DROP COLUMN limits_sha256, DROP COLUMN "
                    "plan_run, DROP COLUMN step, DROP COLUMN attempt, DROP COLUMN limits, DROP "
                    "COLUMN step_verdict");
    const auto olderSend = [](int run) {
        cluster_->Query(
            "INSERT INTO kestran.runs (uuid, station, station_run, command, kind, started, ended, "
            "version, operator, adapter, simulated, profile, profile_sha256, boards, "
            "channel_mhz, power, mode, cycles_per_point, max_per, listen_ms, outcome, why, "
            "failure, exit_status, verdict) VALUES (gen_random_uuid(), 'older', " +
            std::to_string(run) +
            ", 'swb-sp', 'swb-sp', now(), now(), '2.0.0', 'ann', 'simulated bench', true, "
            "'kr2401.ini', NULL, 'dut', NULL, NULL, NULL, NULL, NULL, NULL, 'passed', '', 'ok', "
            "0, NULL)");
    };
    olderSend(1);
    EXPECT_EQ(Count("runs"), "2");

    const SyncReport newer = Send(PlanStation("bench-1", {"SN-1"}, kStart), cluster_->ConnInfo());
    EXPECT_EQ(newer.failure, "");
    EXPECT_EQ(newer.sent, 4u);
    EXPECT_EQ(PlanColumnsOf("bench-1", 2).rfind("SN-1|board check|board-check.plan|", 0), 0u);
    EXPECT_TRUE(PlanColumnsOf("bench-1", 2)
                    .ends_with("|per-2440|2|" + std::string(kPerLimits) + "|marginal"));
    EXPECT_EQ(cluster_->Query("SELECT count(*) FROM pg_indexes WHERE indexname = 'runs_by_serial'"),
              "1");
    olderSend(2);
    EXPECT_EQ(Count("runs"), "7");
    EXPECT_EQ(PlanColumnsOf("older", 2), "~|~|~|~|~|~|~|~|~|~");
    EXPECT_EQ(PlanColumnsOf("bench-0", 1), "~|~|~|~|~|~|~|~|~|~");
}

// A board tested at one station and tested again at another: its history from the server.
TEST_F(ServerSync, ABoardsHistoryIsListedFromTheServerAcrossStations) {
    const auto one = PlanStation("bench-1", {"SN-1", "SN-2"}, kStart);
    const auto two = PlanStation("bench-2", {"SN-1"}, kStart + 60s);
    for (const auto &station : {one, two}) {
        const cli::CliRun sync =
            cli::RunCliLines({"--results", station.string(), "--results-server",
                              cluster_->ConnInfo(), "results", "sync"});
        EXPECT_EQ(sync.status, 0);
    }
    const cli::CliRun history =
        cli::RunCliLines({"--results", "none", "--results-server", cluster_->ConnInfo(), "results",
                          "list", "--serial", "SN-1", "--from-server"});
    EXPECT_EQ(history.status, 0);
    EXPECT_EQ(history.err, cli::Lines{});
    ASSERT_EQ(history.out.size(), 9u);
    EXPECT_EQ(history.out[0], "run  station  started (UTC)             serial  step                "
                              "outcome  verdict   PER   adapter          profile     command");
    EXPECT_EQ(history.out[1], "4    bench-2  1972-04-13T08:01:03.000Z  SN-1    plan's own run      "
                              "failed   error     -     simulated bench  kr2401.ini  plan "
                              "board-check.plan --serial SN-1");
    EXPECT_EQ(history.out[3],
              "2    bench-2  1972-04-13T08:01:01.000Z  SN-1    per-2440 attempt 2  "
              "passed   marginal  0.04  simulated bench  kr2401.ini  per --cycles 1");
    EXPECT_EQ(history.out[8],
              "1    bench-1  1972-04-13T08:00:00.000Z  SN-1    per-2440 attempt 1  "
              "failed   fail      0.06  simulated bench  kr2401.ini  per --cycles 1");
    // The other filters hold on the server as on a station.
    const cli::CliRun some = cli::RunCliLines(
        {"--results-server", cluster_->ConnInfo(), "results", "list", "--from-server", "--station",
         "bench-1", "--kind", "per", "--outcome", "passed", "--last", "1"});
    ASSERT_EQ(some.out.size(), 2u);
    EXPECT_EQ(
        some.out[1].rfind("6    bench-1  1972-04-13T08:00:11.000Z  SN-2    per-2440 attempt 2", 0),
        0u)
        << some.out[1];

    cluster_->Stop();
    const cli::CliRun down =
        cli::RunCliLines({"--results-server", cluster_->ConnInfo(true, 2), "results", "list",
                          "--serial", "SN-1", "--from-server"});
    cluster_->Start();
    EXPECT_EQ(down.status, 1);
    ASSERT_FALSE(down.err.empty());
    EXPECT_EQ(down.err.front().rfind("kestran-cli: results: results server '127.0.0.1:", 0), 0u)
        << down.err.front();
    for (const cli::CliRun *run : {&history, &some, &down})
        for (const cli::Lines *lines : {&run->out, &run->err})
            for (const std::string &line : *lines)
                EXPECT_EQ(line.find("right-password"), std::string::npos) << line;
}

TEST(ServerTarget, APasswordIsRefusedAndAServiceNameTaken) {
    for (const char *setting : {"host=lab password=secret", "postgresql://bench:secret@lab/db"}) {
        try {
            ReadServerTarget(setting);
            ADD_FAILURE() << setting;
        } catch (const ServerTargetError &error) {
            EXPECT_EQ(std::string(error.what()).find("secret"), std::string::npos);
            EXPECT_NE(std::string(error.what()).find("password file"), std::string::npos);
        }
    }
    const ServerTarget service = ReadServerTarget("lab");
    EXPECT_EQ(service.name, "results server (service lab)");
    const ServerTarget tls = ReadServerTarget("host=db.lab dbname=k sslmode=verify-full");
    EXPECT_EQ(tls.name, "results server 'db.lab:5432/k'");
    const auto at = std::find(tls.keywords.begin(), tls.keywords.end(), "sslmode");
    ASSERT_NE(at, tls.keywords.end());
    EXPECT_EQ(tls.values[static_cast<size_t>(at - tls.keywords.begin())], "verify-full");
    EXPECT_THROW(ReadServerTarget("host='unclosed"), ServerTargetError);
}

// A setting libpq cannot read is named by what is wrong with it, on one line, never quoting
// the setting, which may hold a password, but for its keywords.
TEST(ServerTarget, ASettingThatDoesNotReadIsNamedWithoutItsPassword) {
    struct Case {
        const char *setting;
        const char *why;
    };
    const Case cases[] = {
        {"postgresql://bench:Leak-77b@[::1/kestran",
         "end of string reached when looking for matching \"]\" in IPv6 host address in URI: "
         "\"...\""},
        {"postgresql://bench:Le\"ak\"-77b@[::1/kestran",
         "end of string reached when looking for matching \"]\" in IPv6 host address in URI: "
         "\"...\""},
        {"postgresql://bench:Leak%zz77b@db/kestran", "invalid percent-encoded token: \"...\""},
        {"postgresql://bench:Le\"ak%zz77b@db/kestran", "invalid percent-encoded token: \"...\""},
        {"postgresql://bench:Leak-77b@db/kestran?hots=db", "invalid URI query parameter: \"hots\""},
        {"host=db Leak-77b", "missing \"=\" after \"...\" in connection info string"},
        {"hots=db password=Leak-77b", "invalid connection option \"hots\""},
        {"host=db password='Leak-77b", "unterminated quoted string in connection info string"},
    };
    for (const Case &c : cases) {
        try {
            ReadServerTarget(c.setting);
            ADD_FAILURE() << c.setting;
        } catch (const ServerTargetError &error) {
            EXPECT_EQ(std::string(error.what()), c.why) << c.setting;
        }
    }
}

TEST(ServerTarget, TheTimeoutIsWholeSeconds) {
    EXPECT_EQ(ReadServerTimeout(std::nullopt), kAnswerTimeout);
    EXPECT_EQ(ReadServerTimeout("1"), 1s);
    EXPECT_EQ(ReadServerTimeout("3600"), 3600s);
    for (const char *wrong : {"0", "3601", "-5", "5s", " 5", "0x10", "", "1.5"}) {
        try {
            ReadServerTimeout(wrong);
            ADD_FAILURE() << wrong;
        } catch (const ServerTargetError &error) {
            EXPECT_EQ(std::string(error.what()),
                      std::string("a number of seconds from 1 to 3600, not '") + wrong + "'");
        }
    }
}

// A front end that sends the runs itself (the window's station mode) starts the runner with
// "none": the settings' server is not tried at the runner's end.
TEST(ServerSetting, NoneLeavesTheSettingsServerOut) {
    const station::StationSettings settings{
        .station = "s", .operatorName = "o", .resultsServer = "lab"};
    const auto server = [&settings](const std::vector<std::string> &args) {
        return station::ResultsPlaceOf(cli::ResultsOptionsOf(cli::ParseGlobalOptions(args)),
                                       settings, true)
            .server;
    };
    for (const char *none : {"none", "NONE"})
        EXPECT_EQ(server({"--results-server", none, "swb-sp"}), std::nullopt);
    EXPECT_EQ(server({"swb-sp"}), "lab");
}

} // namespace
} // namespace kestran::results
