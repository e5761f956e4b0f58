// Runs sent to a real PostgreSQL server, each exactly once: after the server was down, after a
// sender died between the server's commit and its own mark, with two senders at once; a
// wrong password or a server that does not answer leaves them waiting, and nothing twice.

#include "PgCluster.h"
#include "PlanRuns.h"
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

// One server for the suite: a cluster takes seconds to make.
class ServerSync : public testing::Test {
protected:
    static void SetUpTestSuite() { cluster_ = new PgCluster(); }
    static void TearDownTestSuite() {
        delete cluster_;
        cluster_ = nullptr;
    }
    void SetUp() override { cluster_->Query("DROP SCHEMA IF EXISTS kestran CASCADE"); }

    // A station's database with `runs` ended PER runs of three cycles each.
    std::filesystem::path Station(const std::string &name, int runs) {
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
            for (uint32_t n = 1; n <= 3; ++n)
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

    static PgCluster *cluster_;
    profiles::TempFolder folder_;
};

PgCluster *ServerSync::cluster_ = nullptr;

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
