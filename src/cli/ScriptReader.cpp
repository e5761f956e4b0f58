#include "cli/ScriptReader.h"

#include <sstream>

namespace kestran::cli {

std::vector<ScriptLine> ReadScript(std::istream &in) {
    std::vector<ScriptLine> lines;
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        std::istringstream words(text.substr(0, text.find('#')));
        ScriptLine line{number, {}};
        for (std::string word; words >> word;)
            line.words.push_back(word);
        if (!line.words.empty())
            lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace kestran::cli
