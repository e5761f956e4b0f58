// Outputs write a text whole or not at all, keep their first failure as a message naming
// them, and wait for a FIFO's reader only until an interrupt.

#include "cli/io/Output.h"

#include "profiles/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>

namespace kestran::cli {
namespace {

using profiles::TempFolder;

// Reads the file byte for byte. With an empty file the insertion sets failbit on text, but str()
// still returns the empty string.
std::string Contents(const std::filesystem::path &path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A disk that fills at `bytes`: writes past it fail with EFBIG, one that straddles it is
// short. The process's own limit, restored afterwards.
class FileSizeLimit {
public:
    // Saves the old limit first, then lowers only the soft one. The hard limit stays as it was,
    // because a process without privileges could not raise it again.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        const rlimit lowered{bytes, saved_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &lowered);
        // By default SIGXFSZ ends the process. Ignored, it lets the write return EFBIG, which is
        // the error under test.
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    // The limit goes back up before the signal handler returns, so there is no moment with a low
    // limit and a deadly signal.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    // The handler that std::signal replaced, kept for the destructor.
    void (*previous_)(int) = nullptr;
};

// In the first case 9 bytes are written and the next text has 12, which makes 21 against a limit
// of 15. Six of its bytes would fit, and they must not stay. The second case ends exactly on its
// limit of 12 and fits. In the append cases the text already in the file counts too: 7 + 7 + 7 =
// 21 against 17, and 5 + 2 = 7 against 5.
TEST(OutputTest, ATextThatDoesNotFitIsTakenBackWhole) {
    struct Case {
        FileOutput::Mode mode;
        std::string before; // in the file before it is opened
        std::vector<std::string> texts;
        rlim_t limit;
        std::string kept;
        bool fits;
    } cases[] = {
        {FileOutput::Mode::Truncate,
         "old",
         {"1,1000,0\n", "2,999,0.001\n"},
         15,
         "1,1000,0\n",
         false},
        {FileOutput::Mode::Truncate, "", {"12345\n", "67890\n"}, 12, "12345\n67890\n", true},
        {FileOutput::Mode::Append,
         "line 0\n",
         {"line 1\n", "line 2\n"},
         17,
         "line 0\nline 1\n",
         false},
        {FileOutput::Mode::Append, "full\n", {"x\n"}, 5, "full\n", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kept);
        TempFolder folder;
        const std::filesystem::path path = folder.Write("out.csv", c.before);
        const Interrupts none;
        const std::unique_ptr<FileOutput> output = FileOutput::Open(path.string(), c.mode, none);
        // Open can return null when an interrupt ends its wait, so the pointer is checked before
        // use.
        ASSERT_NE(output, nullptr);
        {
            // The limit applies to every file the process writes, so its scope covers the writes
            // under test and nothing else.
            const FileSizeLimit limit(c.limit);
            for (const std::string &text : c.texts)
                output->Write(text);
        }
        output->Close();
        EXPECT_EQ(Contents(path), c.kept);
        // An empty Failure() means that every write so far succeeded.
        EXPECT_EQ(output->Failure(), c.fits ? ""
                                            : "cannot write " + QuotedPath(path.string()) + ": " +
                                                  std::strerror(EFBIG));
    }
}

TEST(OutputTest, OnlyTheFirstFailureIsKeptAndLaterWritesAreDropped) {
    TempFolder folder;
    const std::filesystem::path path = folder.Write("log", "");
    const Interrupts none;
    const std::unique_ptr<FileOutput> output =
        FileOutput::Open(path.string(), FileOutput::Mode::Append, none);
    {
        // "abc\n" fills the 4 bytes exactly, so "def\n" is the first to fail.
        const FileSizeLimit limit(4);
        output->Write("abc\n");
        output->Write("def\n");
    }
    output->Write("ghi\n"); // would fit now: a log with a hole in it is worse than a short one
    output->Close();
    EXPECT_EQ(Contents(path), "abc\n");
    EXPECT_EQ(output->Failure(),
              "cannot write " + QuotedPath(path.string()) + ": " + std::strerror(EFBIG));
}

TEST(OutputTest, DevicesAndPipesReportTheirError) {
    const Interrupts none;
    const std::unique_ptr<FileOutput> full =
        FileOutput::Open("/dev/full", FileOutput::Mode::Append, none);
    // Opening the device works, so the error can only show on a write.
    full->Write("line\n");
    EXPECT_EQ(full->Failure(), "cannot write '/dev/full': " + std::string(std::strerror(ENOSPC)));

    // With the read end closed, a write to the other end fails with EPIPE.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    // Left at its default, SIGPIPE would end the test process before Write could report anything.
    void (*previous)(int) = std::signal(SIGPIPE, SIG_IGN);
    {
        // This constructor takes an open descriptor and a name for the messages. The name appears
        // there without quotes, unlike a path.
        FileOutput pipe(ends[1], "standard output", none);
        pipe.Write("line\n");
        EXPECT_EQ(pipe.Failure(),
                  "cannot write standard output: " + std::string(std::strerror(EPIPE)));
    }
    std::signal(SIGPIPE, previous);
    ::close(ends[1]);

    std::ostringstream stream;
    // The stream is broken before its first write and offers no error number, so the message has
    // EIO.
    stream.setstate(std::ios::badbit);
    StreamOutput bad(stream, "standard error");
    bad.Write("x\n");
    EXPECT_EQ(bad.Failure(), "cannot write standard error: " + std::string(std::strerror(EIO)));
}

TEST(OutputTest, FilesThatCannotBeOpenedThrowTheSystemError) {
    TempFolder folder;
    const Interrupts none;
    // A folder cannot be opened for writing, and opening a file does not create the folder above
    // it.
    struct Case {
        std::string path;
        int error;
    } cases[] = {
        {folder.path().string(), EISDIR},
        {(folder.path() / "missing" / "x.csv").string(), ENOENT},
    };
    for (const Case &c : cases) {
        try {
            FileOutput::Open(c.path, FileOutput::Mode::Truncate, none);
            // Reached only if Open did not throw, which has to fail the test.
            ADD_FAILURE() << c.path;
        } catch (const std::system_error &error) {
            EXPECT_EQ(error.code().value(), c.error) << c.path;
        }
    }
}

// The runner's sleep is where a reader turns up or an interrupt arrives.
TEST(OutputTest, AFifoIsWaitedForUntilItHasAReaderOrAnInterruptComes) {
    TempFolder folder;
    const std::string fifo = (folder.path() / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    int reader = -1;
    int sleeps = 0;
    Interrupts readerComes;
    // The test has one thread, so this callback is the only place where a reader can appear while
    // Open waits. O_NONBLOCK lets the read end open at once; without it this open could wait for a
    // writer that is itself waiting here.
    readerComes.sleep = [&](uint32_t) {
        if (++sleeps == 3)
            reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    };
    const std::unique_ptr<FileOutput> output =
        FileOutput::Open(fifo, FileOutput::Mode::Append, readerComes);
    ASSERT_NE(output, nullptr);
    // Open must try again right after the third sleep and find the reader then, without a fourth.
    EXPECT_EQ(sleeps, 3);
    output->Write("through the fifo\n");
    char received[64] = {};
    // 16 characters and the newline make 17. The pipe holds them after Write returns, so reading
    // in the same thread does not block. The zeroed array ends the string for the next check.
    EXPECT_EQ(::read(reader, received, sizeof received), 17);
    EXPECT_STREQ(received, "through the fifo\n");
    ::close(reader);

    int signal = 0;
    Interrupts interrupted;
    // The signal reads 0 until the first sleep sets it, so the wait begins normally and ends at
    // the next look. The reader above has to be closed by now, or this Open would find it and
    // succeed.
    interrupted.signal = [&] { return signal; };
    interrupted.sleep = [&](uint32_t) { signal = SIGTERM; };
    // An interrupted wait is reported by a null pointer and not by an exception.
    EXPECT_EQ(FileOutput::Open(fifo, FileOutput::Mode::Append, interrupted), nullptr);
}

TEST(OutputTest, KnowsWhichFileItIs) {
    TempFolder folder;
    const std::filesystem::path log = folder.Write("bench.log", "");
    const std::filesystem::path other = folder.Write("other.log", "");
    // Gives the log a second name. IsFile must go by the file and not by the spelling of its path,
    // so the link and the path with "." both count as the log.
    std::filesystem::create_symlink(log, folder.path() / "alias.log");
    const Interrupts none;
    const std::unique_ptr<FileOutput> output =
        FileOutput::Open(log.string(), FileOutput::Mode::Append, none);
    EXPECT_TRUE(output->IsFile(log.string()));
    EXPECT_TRUE(output->IsFile((folder.path() / "alias.log").string()));
    EXPECT_TRUE(output->IsFile((folder.path() / "." / "bench.log").string()));
    EXPECT_FALSE(output->IsFile(other.string()));
    // Nothing exists at this path, which has to give a plain false and not an error.
    EXPECT_FALSE(output->IsFile((folder.path() / "new.csv").string()));
}

} // namespace
} // namespace kestran::cli
