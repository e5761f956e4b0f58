// The real kestran-bridge as a child process: a bridge that is missing, cannot start, has
// nothing to serve, crashes, hangs or garbles a reply is a bench with no adapter, never a
// success, and no child process is left behind.

#include "BridgeRun.h"

#include "bridge/Protocol.h"

#include "link/LinkCheck.h"
#include "link/SwbSp.h"
#include "rf/Carrier.h"
#include "support/ProcessEnded.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace kestran::bridge::testing {
namespace {

constexpr link::Handle kEvk = 0x101;

bool Says(const Lines &lines, std::string_view line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

void Carrier(const link::CommandContext &context) {
    rf::Carrier(context, {});
}

// After a bridge failure the link check finds no adapter, and nothing reports success.
void ExpectNoAdapter(BridgeRun &run) {
    const Lines lines = run.Run(link::SwbSp);
    EXPECT_TRUE(Says(lines, link::kNotFound)) << ::testing::PrintToString(lines);
    EXPECT_FALSE(Says(lines, link::kSwireOk));
}

TEST(BridgeProcessTest, ASimulatedBenchOnTheWallClockServesCommands) {
    {
        BridgeRun run({"--simulated"});
        EXPECT_EQ(run.client->Status(), (BridgeStatus{true, "Adapter: simulated bench (bridge)"}));
        const Lines lines = run.Run(Carrier);
        EXPECT_TRUE(Says(lines, link::kSwireOk)) << ::testing::PrintToString(lines);
        EXPECT_FALSE(Says(lines, link::kNotFound));
        EXPECT_EQ(run.clock.Tick(), 10u); // the link check's settling wait, and nothing else
    }
    EXPECT_TRUE(NoChildLeft());
}

TEST(BridgeProcessTest, ABridgeThatCannotStartSaysWhy) {
    profiles::TempFolder folder;
    const std::filesystem::path notExecutable = folder.Write("kestran-bridge", "#!/bin/sh\n");
    std::filesystem::permissions(notExecutable, std::filesystem::perms::owner_read |
                                                    std::filesystem::perms::owner_write);
    struct Case {
        std::string name;
        std::filesystem::path executable;
        std::vector<std::string> arguments;
        std::string status;
    };
    const std::vector<Case> cases = {
        {"Missing",
         folder.path() / "absent",
         {"--simulated"},
         "Adapter: bridge not found (" + (folder.path() / "absent").string() + ")"},
        {"NotExecutable",
         notExecutable,
         {"--simulated"},
         "Adapter: bridge did not start (Permission denied)"},
        {"UsageError",
         kBridgePath,
         {"--simulated", "--bogus"},
         "Adapter: bridge did not start (exit 2)"},
        {"NothingToServe",
         kBridgePath,
         {"/opt/bench/QV_USB2.15.DLL"},
         "Adapter: bridge refused (loading an adapter library is not supported here "
         "(/opt/bench/QV_USB2.15.DLL))"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BridgeRun run(c.arguments, {}, c.executable);
        EXPECT_EQ(run.client->Status(), (BridgeStatus{false, c.status}));
        ExpectNoAdapter(run);
        EXPECT_TRUE(NoChildLeft());
    }
}

// A launcher (a 32-bit bridge run through an emulator) that waits for a bridge that never
// greets: given up on, it goes with the bridge it started.
TEST(BridgeProcessTest, ALauncherWhoseBridgeNeverGreetsLeavesNothingRunning) {
    profiles::TempFolder folder;
    const std::filesystem::path pidFile = folder.path() / "bridge.pid";
    const std::filesystem::path bridge =
        folder.Write("bridge", "#!/bin/sh\necho $$ > '" + pidFile.string() + "'\nexec sleep 600\n");
    const std::filesystem::path launcher =
        folder.Write("kestran-bridge", "#!/bin/sh\n'" + bridge.string() + "'\n");
    for (const std::filesystem::path &script : {bridge, launcher})
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    {
        BridgeRun run({}, {.startTimeoutMs = 1000}, launcher);
        EXPECT_EQ(
            run.client->Status(),
            (BridgeStatus{false, "Adapter: bridge did not start (no answer within 1000 ms)"}));
    }
    pid_t bridgePid = 0;
    std::ifstream(pidFile) >> bridgePid;
    ASSERT_GT(bridgePid, 0);
    EXPECT_TRUE(testsupport::EndsSoon(bridgePid));
    EXPECT_TRUE(NoChildLeft());
}

// The bridge program on streams that fail: every broken session is said on standard error
// and ends with status 1; a client that closes between frames ends it with 0 and no word.
TEST(BridgeProcessTest, SaysWhatBrokeWhenItsStreamsFail) {
    profiles::TempFolder folder;
    const std::vector<uint8_t> hello = EncodeFrame(FrameType::Hello, EncodeHello({}));
    const auto part = [&](size_t size) { return std::string(hello.begin(), hello.begin() + size); };
    folder.Write("hello", part(hello.size()));
    folder.Write("hello-header-cut", part(2));
    folder.Write("hello-payload-cut", part(5));
    folder.Write("call-cut", part(hello.size()) + std::string("\x20\x00\x03"
                                                              "abc",
                                                              6));
    struct Case {
        std::string name;
        std::string streams; // the shell's redirections of the bridge's standard streams
        int status;
        Lines error;
    } cases[] = {
        {"NothingSent", "</dev/null >/dev/null", 0, {}},
        {"ClosedAfterTheHello", "<hello >/dev/null", 0, {}},
        {"InputClosed",
         "<&- >/dev/null",
         1,
         {"kestran-bridge: cannot serve: standard input is closed"}},
        {"OutputClosed",
         "<hello >&-",
         1,
         {"kestran-bridge: cannot serve: standard output is closed"}},
        {"OutputFull",
         "<hello >/dev/full",
         1,
         {"kestran-bridge: cannot write standard output: " + std::string(std::strerror(ENOSPC))}},
        {"InputNotReadable",
         "0>>unreadable >/dev/null",
         1,
         {"kestran-bridge: cannot read standard input: " + std::string(std::strerror(EBADF))}},
        {"CutInAHeader",
         "<hello-header-cut >/dev/null",
         1,
         {"kestran-bridge: standard input ended in the middle of a frame"}},
        {"CutInAPayload",
         "<hello-payload-cut >/dev/null",
         1,
         {"kestran-bridge: standard input ended in the middle of a frame"}},
        {"CutInACall",
         "<call-cut >/dev/null",
         1,
         {"kestran-bridge: standard input ended in the middle of a frame"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string command = "cd '" + folder.path().string() + "' && '" +
                                    kBridgePath.string() + "' --simulated " + c.streams +
                                    " 2>stderr.txt";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.status);
        EXPECT_EQ(ReadLines(folder.path() / "stderr.txt"), c.error);
    }
}

struct Drill {
    std::string name;
    std::vector<std::string> arguments;
    std::string status;
    uint32_t callTimeoutMs = bridge::kDefaultCallTimeoutMs;
};

void PrintTo(const Drill &drill, std::ostream *out) {
    *out << drill.name;
}

class BridgeDrillTest : public ::testing::TestWithParam<Drill> {};

TEST_P(BridgeDrillTest, AfterTheFailureCallsFindNothing) {
    const Drill &drill = GetParam();
    std::vector<std::string> arguments = {"--simulated"};
    arguments.insert(arguments.end(), drill.arguments.begin(), drill.arguments.end());
    BridgeRun run(arguments, {.callTimeoutMs = drill.callTimeoutMs});
    BridgeAdapterLibrary &client = *run.client;

    // Three calls answered...
    EXPECT_EQ(client.OpenAdapter(link::kAdapterIndex), kEvk);
    const uint8_t value = 0x5A;
    EXPECT_EQ(client.WriteMemory(kEvk, 0x8009, 1, &value), 1);
    uint8_t echo = 0;
    EXPECT_EQ(client.ReadMemory(kEvk, 0x8009, 1, &echo), 1);
    EXPECT_EQ(echo, 0x5A);
    EXPECT_TRUE(client.Status().connected);

    // ...and the fourth is not: the read delivers nothing, and the status says why.
    echo = 0xA5;
    EXPECT_EQ(client.ReadMemory(kEvk, 0x8009, 1, &echo), 0);
    EXPECT_EQ(echo, 0xA5);
    EXPECT_EQ(client.Status(), (BridgeStatus{false, drill.status}));
    EXPECT_TRUE(NoChildLeft());

    ExpectNoAdapter(run);
    EXPECT_EQ(client.OpenUsbTarget(link::kPerRxIndex), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Drills, BridgeDrillTest,
    ::testing::Values(
        Drill{"Crash", {"--abort-after", "3"}, "Adapter: bridge lost (signal 6)"},
        Drill{"Hang", {"--hang-after", "3"}, "Adapter: bridge lost (no answer within 500 ms)", 500},
        Drill{"MalformedReply",
              {"--garble-after", "3"},
              "Adapter: bridge lost (malformed reply: unknown frame type 0xEE)"}),
    [](const auto &info) { return info.param.name; });

TEST(BridgeProcessTest, ACrashInTheMiddleOfACommandIsNeverASuccess) {
    // Crashes at the open, the link check's register writes, its bus commands and its echo
    // read: the link is never reported up.
    for (const char *answered : {"0", "1", "4", "7"}) {
        SCOPED_TRACE(answered);
        BridgeRun run({"--simulated", "--abort-after", answered});
        const Lines lines = run.Run(Carrier);
        EXPECT_FALSE(Says(lines, link::kSwireOk)) << ::testing::PrintToString(lines);
        EXPECT_EQ(run.client->Status(), (BridgeStatus{false, "Adapter: bridge lost (signal 6)"}));
        ExpectNoAdapter(run);
    }
    EXPECT_TRUE(NoChildLeft());
}

TEST(BridgeProcessTest, TheBridgesOwnOutputStaysOutOfTheStream) {
    {
        BridgeRun run({"--simulated", "--trace"});
        EXPECT_EQ(run.client->OpenAdapter(link::kAdapterIndex), kEvk);
        EXPECT_EQ(run.client->PrepareRead(kEvk), 1);
        EXPECT_TRUE(run.client->Status().connected);
        run.client.reset();
        EXPECT_EQ(run.ErrorLines(),
                  (Lines{"OpenAdapter index=0xFFFF handle=257", "PrepareRead handle=257"}));
    }
    EXPECT_TRUE(NoChildLeft());
}

// A bridge tracing into a standard error that no one reads (its client's own, stalled) drops
// the trace rather than stop answering.
TEST(BridgeProcessTest, AStandardErrorNoOneReadsDoesNotStopTheBridge) {
    profiles::TempFolder folder;
    const std::filesystem::path fifo = folder.path() / "stderr";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Held open and never read: the pipe fills with the first 64 KiB of trace.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    {
        platform::ManualClock clock;
        const auto client = BridgeAdapterLibrary::Start({kBridgePath,
                                                         {"--simulated", "--trace"},
                                                         fifo,
                                                         {.callTimeoutMs = 2000, .clock = &clock}});
        // Far more trace than the pipe holds.
        for (int call = 0; call < 5000 && client->Status().connected; ++call)
            EXPECT_EQ(client->PrepareRead(kEvk), 1);
        EXPECT_TRUE(client->Status().connected) << client->Status().text;
        EXPECT_EQ(client->OpenAdapter(link::kAdapterIndex), kEvk);
    }
    close(reader);
    EXPECT_TRUE(NoChildLeft());
}

} // namespace
} // namespace kestran::bridge::testing
