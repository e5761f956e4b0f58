#pragma once
// The real kestran-bridge for tests: started with the given arguments, its standard error
// kept in a file of the test's own, and a page command run against it.

#include "bridge/client/BridgeAdapterLibrary.h"
#include "link/Bench.h"
#include "log/LogSink.h"
#include "profiles/ChipProfile.h"
#include "profiles/MailboxMap.h"
#include "profiles/TempFolder.h"

#include <cerrno>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace kestran::bridge::testing {

using bridge::BridgeAdapterLibrary;
using bridge::BridgeLaunch;
using bridge::BridgeSettings;
using bridge::BridgeStatus;
using Lines = std::vector<std::string>;

inline const std::filesystem::path kBridgePath = KESTRAN_BRIDGE_PATH;

inline Lines ReadLines(const std::filesystem::path &file) {
    Lines lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Whether this process has no child left, running or unreaped.
inline bool NoChildLeft() {
    return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

struct BridgeRun {
    explicit BridgeRun(std::vector<std::string> arguments, BridgeSettings settings = {},
                       std::filesystem::path executable = kBridgePath)
        : client(BridgeAdapterLibrary::Start(
              {std::move(executable), std::move(arguments), ErrorLog(), OnOurClock(settings)})) {}

    // Calls carry `clock`'s tick, which a bridge with --client-clock follows.
    BridgeSettings OnOurClock(BridgeSettings settings) {
        settings.clock = &clock;
        return settings;
    }

    std::filesystem::path ErrorLog() const { return folder.path() / "stderr.txt"; }
    // What the bridge wrote on its standard error; complete once it has gone.
    Lines ErrorLines() const { return ReadLines(ErrorLog()); }

    // A page command with an all-zero profile on the 0x8000 family, on a manual clock.
    Lines Run(const std::function<void(const link::CommandContext &)> &command) {
        log::LineLog log;
        command({{*client, clock}, profile, mailbox, log});
        return log.Lines();
    }

    profiles::TempFolder folder;
    platform::ManualClock clock;
    profiles::CHIP_S profile;
    profiles::MailboxMap mailbox;
    std::unique_ptr<BridgeAdapterLibrary> client;
};

} // namespace kestran::bridge::testing
