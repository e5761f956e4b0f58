/*
 * Picks a string literal for the signal, allocating nothing; any value but SIGINT gets the SIGTERM
 * line.
 */
#include "cli/io/SignalHandling.h"

#include <csignal>

namespace kestran::cli {

std::string_view StartUpInterruptLine(int signal) {
    if (signal == SIGINT)
        return "kestran-cli: interrupted by SIGINT during start-up; no command was run\n";
    return "kestran-cli: interrupted by SIGTERM during start-up; no command was run\n";
}

} // namespace kestran::cli
