// SIGINT and SIGTERM in a run: no command starts after one, a PER run with a cycle count
// stops after its cycle with whole rows, what was left undone is said, and the status says
// which signal it was. A failed write stops a PER run the same way.

#include "CliRun.h"

#include "profiles/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <cstring>
#include <regex>

namespace kestran::cli {
namespace {

using profiles::TempFolder;

// Runs the command line with an interrupt planned by InterruptAfter. The tests pass 0 checks for a
// signal that is there before the first command, 200 for one in the middle of a soak, and a
// million for one that comes after short runs are done.
CliRun RunInterrupted(const std::vector<std::string> &args, int signal, int checks) {
    CliEnvironment environment;
    environment.interrupts = InterruptAfter(signal, checks);
    return RunCliLines(args, environment);
}

TEST(InterruptTest, BeforeTheFirstCommandNothingRuns) {
    TempFolder folder;
    const std::string script =
        folder.Write("s.kcli", "swb-sp\n# set-up\nburn-id tx\ncarrier\nrx-test\nswb-sp\n").string();
    // The status is 128 plus the signal's number: SIGINT is 2 and gives 130, SIGTERM is 15 and
    // gives 143.
    struct Case {
        std::vector<std::string> args;
        int signal;
        int status;
        std::string message;
    } cases[] = {
        {{"burn-id", "tx"}, SIGINT, 130, "kestran-cli: interrupted by SIGINT; not run: burn-id tx"},
        {{"burn-id", "tx"},
         SIGTERM,
         143,
         "kestran-cli: interrupted by SIGTERM; not run: burn-id tx"},
        {{"--script", script},
         SIGINT,
         130,
         "kestran-cli: interrupted by SIGINT; not run: " + script + ":1: swb-sp, " + script +
             ":3: burn-id tx, " + script + ":4: carrier and 2 more"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        const CliRun run = RunInterrupted(c.args, c.signal, 0);
        EXPECT_EQ(run.status, c.status);
        EXPECT_TRUE(run.out.empty());
        // The whole of standard error is compared, so one message must cover everything left
        // undone.
        EXPECT_EQ(run.err, Lines{c.message});
    }
}

// The script of the issue: a long PER soak, then an ID burn that must not follow an
// interrupted soak.
TEST(InterruptTest, APerRunWithACycleCountStopsAfterItsCycleAndSaysSo) {
    for (const int signal : {SIGINT, SIGTERM}) {
        TempFolder folder;
        const auto csv = folder.path() / "soak.csv";
        const std::string script =
            folder.Write("s.kcli", "per --cycles 100000 --csv " + csv.string() + "\nburn-id tx\n")
                .string();
        // 200 checks let some cycles finish and stay far below what 100000 cycles need.
        const CliRun run = RunInterrupted({"--script", script}, signal, 200);
        EXPECT_EQ(run.status, 128 + signal);
        // The second command must not run after a cut soak, since burning an ID cannot count on
        // the soak's result.
        EXPECT_FALSE(run.Says("@ Burning TX ID OK "));
        ASSERT_EQ(run.err.size(), 1u);
        std::smatch match;
        // Group 2 is the number of cycles the message claims, which is held against the CSV below.
        // Group 1 accepts either signal; the status above tells them apart.
        ASSERT_TRUE(std::regex_match(
            run.err.front(), match,
            std::regex("kestran-cli: interrupted by SIG(INT|TERM); per stopped after ([0-9]+) of "
                       "100000 cycles; not run: .*s\\.kcli:2: burn-id tx")))
            << run.err.front();
        const Lines rows = ReadLines(csv);
        const size_t done = std::stoul(match[2]);
        EXPECT_GT(done, 0u);
        // The extra row is the header. With 30 cycles done the file must have 31 lines.
        ASSERT_EQ(rows.size(), done + 1) << "one whole row per completed cycle";
        // A row cut short would lack its outcome, so the last one is matched through to "ok". The
        // PER part also takes an exponent, such as 1e-03.
        EXPECT_TRUE(std::regex_match(WithoutSource(rows.back()),
                                     std::regex(".*,kr2401.ini,,,,[0-9]+,[0-9]+,[-0-9.e]+,ok")))
            << rows.back();
    }
}

// Even an endless run has not done what it was asked when it never started, nor when its
// document was never written.
TEST(InterruptTest, ARunWaitingForAResultFilesReaderIsLeftUndone) {
    TempFolder folder;
    const std::string fifo = (folder.path() / "rows").string();
    // Nothing in this test opens the FIFO for reading, so no output to it can get past its wait
    // for a reader.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The two texts differ because the waits come at different times: the CSV is needed before the
    // first cycle, the JSON document once the run has its results.
    const std::string noCsvReader =
        "per not started: its CSV " + QuotedPath(fifo) + " had no reader yet";
    // Starts with "'s" because each case puts its command's name in front.
    const std::string noJsonReader =
        "'s JSON " + QuotedPath(fifo) + " not written: it had no reader yet";
    // Only the CSV cases set started to false. In the --realtime case no cycle is complete when
    // the interrupt comes, so both the stopped run and the unwritten document are reported.
    struct Case {
        std::vector<std::string> args;
        std::string undone;
        bool started = true; // the run's log lines are out
    } cases[] = {
        {{"per", "--csv", fifo}, noCsvReader, false},
        {{"per", "--cycles", "5", "--csv", fifo}, noCsvReader, false},
        {{"per", "--json", fifo}, "per" + noJsonReader},
        {{"per", "--cycles", "2", "--json", fifo}, "per" + noJsonReader},
        {{"--realtime", "per", "--cycles", "5", "--json", fifo},
         "per stopped after 0 of 5 cycles; per" + noJsonReader},
        {{"per-sweep", "--channels", "2402,2480", "--cycles", "1", "--json", fifo},
         "per-sweep" + noJsonReader},
        {{"rx-sweep", "--channels", "2402", "--json", fifo}, "rx-sweep" + noJsonReader},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.undone);
        // A million checks leave time for the short simulated runs to finish, so the interrupt
        // meets them waiting for the reader.
        const CliRun run = RunInterrupted(c.args, SIGINT, 1'000'000);
        EXPECT_EQ(run.status, 130);
        EXPECT_EQ(run.out.empty(), !c.started);
        EXPECT_EQ(run.err, (Lines{"kestran-cli: interrupted by SIGINT; " + c.undone}));
    }
}

// A stream that takes `room` bytes, then fails.
class FillingBuffer : public std::stringbuf {
public:
    // room is the total for the life of the buffer, not a limit for a single write.
    explicit FillingBuffer(size_t room) : room_(room) {}

protected:
    // Takes a text whole or not at all. A return of 0 is a short write, on which the ostream sets
    // badbit, and after that its later output does not reach this buffer.
    std::streamsize xsputn(const char *text, std::streamsize count) override {
        if (static_cast<size_t>(count) > room_)
            return 0;
        // Only accepted text uses up room: 100 bytes out of 4000 leave 3900.
        room_ -= static_cast<size_t>(count);
        return std::stringbuf::xsputn(text, count);
    }

private:
    size_t room_;
};

TEST(WriteFailureTest, StopsAPerRunAfterItsCycle) {
    TempFolder folder;
    const auto csv = folder.path() / "soak.csv";
    // Room for the log lines of a few cycles but not of 3000, so the failure falls inside the PER
    // run.
    FillingBuffer buffer(4000);
    std::ostream stream(&buffer);
    StreamOutput out(stream, "standard output");
    std::ostringstream errText;
    StreamOutput err(errText, "standard error");
    // RunCli is called directly because the test brings its own output streams.
    const int status = RunCli(
        {"--config", kSampleConfig, "--script",
         folder.Write("s.kcli", "per --cycles 3000 --csv " + csv.string() + "\nswb-sp\n").string()},
        out, err);
    EXPECT_EQ(status, 4);
    // A stream reports failure without a system error, so the message carries EIO.
    EXPECT_EQ(SplitLines(errText.str()),
              (Lines{kSimulatedNote, "kestran-cli: cannot write standard output: " +
                                         std::string(std::strerror(EIO))}));
    const Lines rows = ReadLines(csv);
    EXPECT_LT(rows.size(), 100u) << "the run must stop soon after the first failed line";
    const Lines printed = SplitLines(buffer.str());
    ASSERT_FALSE(printed.empty());
    // The last text accepted is a complete line, with nothing of the refused one after it.
    EXPECT_EQ(buffer.str().back(), '\n');
    // The script's second command would have printed this line, so its absence shows that the
    // script ended with the failed write.
    EXPECT_EQ(std::count(printed.begin(), printed.end(), "VK58 EVK: Swire OK"), 0);
}

} // namespace
} // namespace kestran::cli
