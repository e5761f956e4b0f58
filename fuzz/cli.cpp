// The whole of kestran-cli, RunCli, on arbitrary argument vectors and scripts: it ends with
// one of its documented statuses, says why on standard error when it refuses, and every
// line there is a message of its own.
//
// Input: the words of the command line separated by NUL bytes; after a double NUL, the text
// of the script file "s". The run works in a folder of its own holding the sample profiles
// as "config"; an input that could name a file outside it ('/', "..") or would run on the
// wall clock (--realtime) is left out. An interrupt comes at the first wall-clock wait or
// after a few hundred looks for one, so that an endless PER run ends.

#include "FuzzCheck.h"
#include "cli/RunCli.h"

#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;
using namespace kestran::cli;

namespace {

constexpr int kLooksBeforeInterrupt = 300;

// The run's working folder, removed when the fuzzer ends.
class SandboxFolder {
public:
    SandboxFolder()
        : path_(fs::temp_directory_path() / ("kestran-fuzz-cli-" + std::to_string(::getpid()))) {
        fs::remove_all(path_);
        fs::create_directories(path_);
        fs::copy(KESTRAN_SOURCE_DIR "/config", path_ / "config");
        // Relative names the run opens (--log x, --csv y) land here.
        fs::current_path(path_);
    }
    ~SandboxFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path &path() const { return path_; }

private:
    fs::path path_;
};

const fs::path &Sandbox() {
    static const SandboxFolder folder;
    return folder.path();
}

// Everything but the profiles, from the run before.
void ClearSandbox() {
    for (const fs::directory_entry &entry : fs::directory_iterator(Sandbox()))
        if (entry.path().filename() != "config")
            fs::remove_all(entry.path());
}

std::vector<std::string> Split(std::string_view text) {
    std::vector<std::string> words;
    for (size_t at = 0; at <= text.size();) {
        const size_t end = std::min(text.find('\0', at), text.size());
        words.emplace_back(text.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    Sandbox();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string input(reinterpret_cast<const char *>(data), size);
    if (input.find('/') != std::string::npos || input.find("..") != std::string::npos)
        return -1;
    const size_t scriptAt = input.find(std::string(2, '\0'));
    std::vector<std::string> args = Split(std::string_view(input).substr(0, scriptAt));
    for (const std::string &word : args)
        if (word == "--realtime")
            return -1;
    ClearSandbox();
    if (scriptAt != std::string::npos)
        std::ofstream("s", std::ios::binary) << input.substr(scriptAt + 2);

    CliEnvironment environment;
    environment.executableFolder = Sandbox();
    environment.interrupts = InterruptAfter(SIGINT, kLooksBeforeInterrupt);
    std::ostringstream outText;
    std::ostringstream errText;
    StreamOutput out(outText, "standard output");
    StreamOutput err(errText, "standard error");
    const int status = RunCli(args, out, err, environment);

    static const std::set<int> kStatuses = {0, 1, 2, 3, 4, 130, 143};
    FUZZ_CHECK(kStatuses.count(status) == 1);
    const std::vector<std::string> said = Lines(errText.str());
    if (status == 2 || status == 3 || status == 4)
        FUZZ_CHECK(!said.empty());
    // Trace lines, and log lines when the CSV takes standard output, go there too.
    const bool onlyMessages =
        input.find("--trace") == std::string::npos && input.find("--csv") == std::string::npos;
    if (onlyMessages)
        for (const std::string &line : said)
            FUZZ_CHECK(line.starts_with("kestran-cli: ") || line == "Try 'kestran-cli --help'.");
    return 0;
}
