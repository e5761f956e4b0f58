#pragma once
// kestran-cli as a process of its own, for what only a process shows (an interrupt, what a
// user's terminal gets): the built program with its arguments, in `folder`, with the station's
// settings and records of that folder (settings/kestran/station.ini, data/), its standard
// output and error in files there.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace kestran::results {

class CliProcess {
public:
    CliProcess(const std::filesystem::path &folder, const std::vector<std::string> &args)
        : folder_(folder) {
        std::vector<std::string> words = {KESTRAN_CLI_PATH, "--config",
                                          KESTRAN_SOURCE_DIR "/config"};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<std::string> variables = {"XDG_CONFIG_HOME=" + (folder / "settings").string(),
                                              "XDG_DATA_HOME=" + (folder / "data").string()};
        for (char **variable = environ; *variable != nullptr; ++variable)
            if (!std::string(*variable).starts_with("XDG_"))
                variables.emplace_back(*variable);
        const std::string out = (folder / "stdout").string();
        const std::string err = (folder / "stderr").string();
        std::vector<char *> argv;
        for (std::string &word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        std::vector<char *> envp;
        for (std::string &variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            status_ = 127;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~CliProcess() {
        if (status_ == kRunning) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    CliProcess(const CliProcess &) = delete;
    CliProcess &operator=(const CliProcess &) = delete;

    // Where the station's settings file of the folder goes.
    static std::filesystem::path SettingsFile(const std::filesystem::path &folder) {
        return folder / "settings" / "kestran" / "station.ini";
    }

    void Signal(int signal) const { kill(pid_, signal); }
    // Its exit status (128 + the signal that ended it); -1 when it is still running after
    // `bound`, a minute by default: then it is killed.
    int Wait(std::chrono::seconds bound = std::chrono::seconds(60)) {
        if (status_ != kRunning)
            return status_;
        const auto until = std::chrono::steady_clock::now() + bound;
        int status = 0;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until)
                return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return status_;
    }
    std::string Out() const { return Read("stdout"); }
    std::string Err() const { return Read("stderr"); }

private:
    static constexpr int kRunning = -1;

    std::string Read(const char *name) const {
        std::ifstream file(folder_ / name, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::filesystem::path folder_;
    pid_t pid_ = -1;
    int status_ = kRunning;
};

} // namespace kestran::results
