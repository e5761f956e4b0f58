/*
 * Keeps a command's words in a list and removes each one as it is claimed, so that Finish can
 * report whatever is left. The constructor marks every word as positional or option, and the
 * lookups go by that mark. Flags and options must be taken before positional words: in "--level 5
 * run", calling Positional first would return "5" and leave --level without its value.
 */
#include "commandline/ArgReader.h"

#include "commandline/UsageError.h"

#include <algorithm>
#include <cctype>

namespace kestran::commandline {

namespace {

bool SameLetters(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters from `b` as `a`
    // has. The casts matter too: tolower is undefined for a negative char.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

ArgReader::ArgReader(std::string command, const std::vector<std::string> &words)
    : command_(std::move(command)) {
    bool optionsEnded = false;
    for (const std::string &word : words) {
        // Only the first "--" is dropped; a second one is kept as an ordinary positional word.
        if (!optionsEnded && word == kEndOfOptions)
            optionsEnded = true;
        else
            words_.push_back({word, optionsEnded || !word.starts_with("--")});
    }
}

std::vector<ArgReader::Word>::iterator ArgReader::FindOption(std::string_view name) {
    return std::find_if(words_.begin(), words_.end(), [name](const Word &word) {
        // The character after the name must be '=', so looking for "--out" does not match
        // "--output=x".
        return !word.positional && (word.text == name || (word.text.starts_with(name) &&
                                                          word.text.size() > name.size() &&
                                                          word.text[name.size()] == '='));
    });
}

bool ArgReader::Flag(std::string_view name) {
    // Matches the bare name only and removes one occurrence. "--name=1" or a repeated flag stays
    // in the list and is reported by Finish.
    const auto found = std::find_if(words_.begin(), words_.end(), [name](const Word &word) {
        return !word.positional && word.text == name;
    });
    if (found == words_.end())
        return false;
    words_.erase(found);
    return true;
}

std::optional<std::string> ArgReader::Option(std::string_view name) {
    const auto found = FindOption(name);
    if (found == words_.end())
        return std::nullopt;
    if (found->text != name) {
        // "--name=" gives an empty string, which differs from nullopt for an option that was not
        // given. The value is copied out before erase invalidates the iterator.
        std::string value = found->text.substr(name.size() + 1);
        words_.erase(found);
        return value;
    }
    const auto value = found + 1;
    // A following word that starts with "--" is not taken as the value unless it came after the
    // end-of-options word; otherwise it must be given as "--name=VALUE".
    if (value == words_.end() || !value->positional)
        throw UsageError(command_ + ": " + std::string(name) + " needs a value");
    std::string text = value->text;
    words_.erase(found, value + 1);
    return text;
}

std::string ArgReader::Positional(std::string_view what) {
    const auto found = std::find_if(words_.begin(), words_.end(),
                                    [](const Word &word) { return word.positional; });
    if (found == words_.end())
        throw UsageError(command_ + ": " + std::string(what) + " is missing");
    std::string word = found->text;
    words_.erase(found);
    return word;
}

void ArgReader::Finish() const {
    if (words_.empty())
        return;
    const Word &word = words_.front();
    throw UsageError(command_ + ": " + (word.positional ? "unexpected '" : "unknown option '") +
                     word.text + "'");
}

// Returns the index into `choices`, so callers depend on their order. Whole words are compared,
// not prefixes. The list of offers grows as the loop runs and is complete only when nothing
// matched, which is when it is needed.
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

} // namespace kestran::commandline
