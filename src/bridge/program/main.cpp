// kestran-bridge: serves an adapter library, or the simulated bench, to one client over
// standard input and output.

#include "bridge/PipeTransport.h"
#include "bridge/program/BridgeCommandLine.h"
#include "bridge/program/DrillTransport.h"
#include "bridge/program/Service.h"
#include "commandline/UsageError.h"
#include "platform/UnblockedError.h"

#include <csignal>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char *argv[]) {
    using namespace kestran::bridge;
    BridgeCommandLine line;
    try {
        line = ParseBridgeCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const kestran::commandline::UsageError &error) {
        std::cerr << error.what() << "\n\n" << BridgeUsage();
        return kExitUsage;
    }
    if (line.help) {
        std::cout << BridgeUsage();
        return kExitClientClosed;
    }
#ifndef _WIN32
    // A client gone mid-reply ends the session (the write fails), not the bridge by signal.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    // Before anything else could print to standard output, or open a file in the place of a
    // standard stream that is closed.
    std::string why;
    std::unique_ptr<Transport> transport = PipeTransport::FromStandardStreams(why);
    if (!transport) {
        std::cerr << "kestran-bridge: cannot serve: " << why << "\n";
        return kExitSessionFailed;
    }
    // Standard error is often the client's own: a reader that stops reading it must not stop
    // the bridge's answers, and with them the client.
    kestran::platform::OpenUnblockedStandardError();
    if (line.drill)
        transport = std::make_unique<DrillTransport>(std::move(transport), *line.drill);
    return line.simulated ? ServeSimulatedBench(*transport, line)
                          : ServeLibraryFile(*transport, line);
}
