#pragma once
// A kestran-cli script: one command a line, as on the command line after the options;
// '#' starts a comment that runs to the end of the line; blank lines are skipped.

#include <istream>
#include <string>
#include <vector>

namespace kestran::cli {

struct ScriptLine {
    int number; // from 1, for messages
    std::vector<std::string> words;
};

std::vector<ScriptLine> ReadScript(std::istream &in);

} // namespace kestran::cli
