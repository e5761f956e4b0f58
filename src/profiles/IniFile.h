#pragma once
// A read-only INI file with the semantics the chip profiles are written for: names match
// without regard to ASCII case, the first matching section and key win, ';' starts a
// comment only as a line's first non-blank, and there are no inline comments.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestran::profiles {

// `text` with ASCII letters in lower case, other bytes unchanged: how names are compared.
std::string LowerAscii(std::string_view text);

class IniFile {
public:
    IniFile() = default;
    // Parses `content` (LF or CRLF lines, an optional UTF-8 byte-order mark).
    explicit IniFile(std::string content);
    // Anything but a regular file that can be read (a folder, a pipe, a device, a dangling
    // link) gives an empty IniFile.
    static IniFile Load(const std::filesystem::path &path);

    // The value with blanks and one pair of surrounding quotes removed; nothing when the
    // section or key is missing.
    std::optional<std::string> ReadString(std::string_view section, std::string_view key) const;
    // "0x1F" (longer than 2 characters), "$1F", or decimal, signed 32-bit; `fallback` when
    // the key is missing, empty or does not convert.
    int32_t ReadInteger(std::string_view section, std::string_view key, int32_t fallback) const;
    // An integer that is not 0; `fallback` when there is none.
    bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;

private:
    // Views into the file's text, so that parsing copies nothing.
    struct Entry {
        std::string_view key;
        std::string_view value;
    };
    struct Section {
        std::string_view name;
        size_t begin = 0; // its entries in entries_, sorted by key, file order among equals
        size_t end = 0;
    };

    std::shared_ptr<const std::string> text_; // shared so that copies keep the views valid
    std::vector<Entry> entries_;
    std::vector<Section> sections_; // sorted by name, file order among equal names
};

} // namespace kestran::profiles
