// Result files: written whole, and a failed write reported with the file and the reason.

#include "campaign/ResultFile.h"

#include "profiles/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace kestran::campaign {
namespace {

// Binary mode keeps the bytes as they are on disk. A file that is missing reads as an empty text,
// so a test for absence has to ask the file system instead.
std::string Contents(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// In a child process: files may grow to `bytes` at most, and a write past that fails (EFBIG)
// instead of ending the process.
void LimitFileSize(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limit are both lowered, and the limit holds for the rest of the process, which
    // is why this must not be called in the test process itself.
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
}

class ResultFileTest : public ::testing::Test {
protected:
    profiles::TempFolder folder;
    // Uses `folder`, so it has to be declared after it. The parent folder is not created, which
    // makes opening the file fail.
    const std::filesystem::path missing = folder.path() / "no such folder" / "out.csv";
};

TEST_F(ResultFileTest, ACsvFileGetsItsHeaderAndEachRowAsItComes) {
    const std::filesystem::path path = folder.path() / "run.csv";
    CsvFile csv(path, "cycle,received");
    // The file is read while `csv` is still open, so the header and each row must have reached it
    // by the time the call returns. `WriteCsv` then replaces the content rather than adding to it.
    EXPECT_EQ(Contents(path), "cycle,received\n");
    csv.Append("1,998");
    EXPECT_EQ(Contents(path), "cycle,received\n1,998\n");
    WriteCsv(path, "a", std::vector<std::string>{"1", "2"});
    EXPECT_EQ(Contents(path), "a\n1\n2\n");
}

TEST_F(ResultFileTest, AFileThatCannotBeWrittenIsNamedWithTheReason) {
    struct Case {
        std::filesystem::path path;
        int error;
    };
    // The two paths fail at different steps: the missing folder at opening, `/dev/full` only when
    // data is written, since it opens like any other file.
    for (const Case &c : {Case{missing, ENOENT}, Case{"/dev/full", ENOSPC}}) {
        SCOPED_TRACE(c.path);
        for (const bool whole : {false, true}) {
            try {
                if (whole)
                    WriteTextFile(c.path, "{}\n");
                else
                    CsvFile(c.path, "cycle,received");
                ADD_FAILURE() << "no error";
            } catch (const WriteError &error) {
                EXPECT_EQ(error.Path(), c.path);
                EXPECT_EQ(error.Errno(), c.error);
                EXPECT_EQ(std::string(error.what()),
                          "cannot write '" + c.path.string() + "': " + std::strerror(c.error));
            }
        }
    }
    EXPECT_TRUE(std::filesystem::exists("/dev/full")); // only regular files are cut or removed
}

TEST_F(ResultFileTest, ARowThatDoesNotFitIsCutAwayAndNoRowFollows) {
    const std::filesystem::path path = folder.path() / "full.csv";
    const std::string row(40, 'x');
    // The header and two rows take 86 bytes, leaving 14 of the 100, so part of the third row may
    // get in before the write fails and has to be cut off again. Exit code 0 stands for both
    // errors as expected, 2 for a wrong error number and 1 for an error that did not come.
    EXPECT_EXIT(
        {
            LimitFileSize(100);
            CsvFile csv(path, "abc"); // 4 bytes, then 41 a row: the third does not fit
            csv.Append(row);
            csv.Append(row);
            try {
                csv.Append(row);
            } catch (const WriteError &full) {
                try {
                    csv.Append("y"); // would fit, but would follow a lost row
                } catch (const WriteError &refused) {
                    // The refused row has error number 0, as no system call failed. `std::exit`
                    // skips the destructor of `csv`, so the file must already be cut when `Append`
                    // throws.
                    std::exit(full.Errno() == EFBIG && refused.Errno() == 0 ? 0 : 2);
                }
            }
            std::exit(1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(Contents(path), "abc\n" + row + "\n" + row + "\n");
}

TEST_F(ResultFileTest, ADocumentIsWrittenWholeOrNotLeftBehind) {
    const std::filesystem::path path = folder.path() / "run.json";
    WriteTextFile(path, "{\"kind\": \"per-run\"}\n");
    EXPECT_EQ(Contents(path), "{\"kind\": \"per-run\"}\n");

    EXPECT_EXIT(
        {
            LimitFileSize(100);
            try {
                WriteTextFile(path, std::string(200, ' '));
            } catch (const WriteError &error) {
                std::exit(error.Errno() == EFBIG ? 0 : 2);
            }
            std::exit(1);
        },
        ::testing::ExitedWithCode(0), "");
    // The failed write also takes the shorter document written before at the same path: there is
    // no old content left to mistake for the new result.
    EXPECT_FALSE(std::filesystem::exists(path));
}

} // namespace
} // namespace kestran::campaign
