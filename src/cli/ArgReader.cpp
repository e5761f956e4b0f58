/*
 * Takes words out of a command's argument list as they are recognised, so that what remains is
 * what no one asked for. Flag, Option and Positional each erase what they match, and Finish,
 * called last, refuses the rest. Options with a value have to be read before positional words: in
 * "--csv a.csv x", an early Positional would return "a.csv".
 */
#include "cli/ArgReader.h"

#include "cli/UsageError.h"

#include <algorithm>
#include <cctype>

namespace kestran::cli {

namespace {

bool IsOption(const std::string &word) {
    return word.starts_with("--");
}

bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values other than EOF, which a plain char
               // outside ASCII can be.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

// Takes out the first match only; a flag given twice leaves one behind, which Finish then reports.
bool ArgReader::Flag(std::string_view name) {
    const auto found = std::find(words_.begin(), words_.end(), name);
    if (found == words_.end())
        return false;
    words_.erase(found);
    return true;
}

std::optional<std::string> ArgReader::Option(std::string_view name) {
    // With the '=' in the prefix, "--csv" does not match "--csvx=1". This form also accepts an
    // empty value and one that itself starts with "--".
    const std::string prefix = std::string(name) + "=";
    for (auto it = words_.begin(); it != words_.end(); ++it) {
        if (it->starts_with(prefix)) {
            std::string value = it->substr(prefix.size());
            words_.erase(it);
            return value;
        }
        if (*it != name)
            continue;
        // The end test has to come first, as the next word is only there to look at when it
        // passes.
        if (it + 1 == words_.end() || IsOption(*(it + 1)))
            throw UsageError(command_ + ": " + std::string(name) + " needs a value");
        std::string value = *(it + 1);
        words_.erase(it, it + 2);
        return value;
    }
    return std::nullopt;
}

std::string ArgReader::Positional(std::string_view what) {
    const auto found = std::find_if(words_.begin(), words_.end(),
                                    [](const std::string &word) { return !IsOption(word); });
    if (found == words_.end())
        throw UsageError(command_ + ": " + std::string(what) + " is missing");
    std::string word = *found;
    words_.erase(found);
    return word;
}

void ArgReader::Finish() const {
    if (words_.empty())
        return;
    const std::string &word = words_.front();
    throw UsageError(command_ + ": " + (IsOption(word) ? "unknown option '" : "unexpected '") +
                     word + "'");
}

// Returns the position in `choices`, the first match winning: "SWEEP" among run and sweep gives 1,
// while "walk" is refused with "(run|sweep)".
size_t ChooseWord(std::string_view word, const std::vector<std::string_view> &choices,
                  std::string_view what) {
    std::string offered;
    for (size_t i = 0; i < choices.size(); ++i) {
        if (SameLetters(word, choices[i]))
            return i;
        offered += (i == 0 ? "" : "|") + std::string(choices[i]);
    }
    throw UsageError("'" + std::string(word) + "' is not a " + std::string(what) + " (" + offered +
                     ")");
}

} // namespace kestran::cli
