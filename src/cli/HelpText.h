#pragma once
// What "kestran-cli --help" prints: the interface, every command with one example, the
// simulated bench's faults and the exit statuses.

#include <string>

namespace kestran::cli {

std::string HelpText();

} // namespace kestran::cli
