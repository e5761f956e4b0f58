#pragma once
// What "kestran-cli --help" prints: the version, the interface, every command with one
// example, the simulated bench's faults and the exit statuses.

#include <string>

namespace kestran::cli {

std::string HelpText();
// What "kestran-cli --version" prints: the program and its version, one line.
std::string VersionText();

} // namespace kestran::cli
