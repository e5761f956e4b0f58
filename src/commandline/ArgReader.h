#pragma once
// Reads one command's arguments: its flags, its options with a value, its positional
// words; anything left over is a usage error. A word that starts with a single '-'
// ("-4.3dbm", "-1") is a value, not an option, and every word after "--" is positional.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestran::commandline {

// The word that ends the options.
inline constexpr std::string_view kEndOfOptions = "--";

class ArgReader {
public:
    ArgReader(std::string command, const std::vector<std::string> &words);

    const std::string &Command() const { return command_; }
    // True when "--name" is there (and takes it out).
    bool Flag(std::string_view name);
    // The value of "--name VALUE" or "--name=VALUE", when given.
    std::optional<std::string> Option(std::string_view name);
    // The next positional word; a usage error naming `what` when there is none.
    std::string Positional(std::string_view what);
    // A usage error for anything not taken.
    void Finish() const;

private:
    struct Word {
        std::string text;
        bool positional; // after "--", or not starting with "--"
    };
    std::vector<Word>::iterator FindOption(std::string_view name);

    std::string command_;
    std::vector<Word> words_;
};

// Case-insensitive choice among `choices`; a usage error naming `what` otherwise.
size_t ChooseWord(std::string_view word, const std::vector<std::string_view> &choices,
                  std::string_view what);

} // namespace kestran::commandline
