#pragma once
// Reads one command's arguments: its flags, its options with a value, its positional
// words; anything left over is a usage error. A word that starts with a single '-'
// ("-4.3dbm", "-1") is a value, not an option.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestran::cli {

class ArgReader {
public:
    ArgReader(std::string command, std::vector<std::string> words)
        : command_(std::move(command)), words_(std::move(words)) {}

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
    std::string command_;
    std::vector<std::string> words_;
};

// Case-insensitive choice among `choices`; a usage error naming `what` otherwise.
size_t ChooseWord(std::string_view word, const std::vector<std::string_view> &choices,
                  std::string_view what);

} // namespace kestran::cli
