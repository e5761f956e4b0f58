#pragma once
// A read-only INI file with the semantics the chip profiles are written for: names match
// without regard to ASCII case, the first matching section and key win, ';' starts a
// comment only as a line's first non-blank, and there are no inline comments.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kestran::profiles {

// `text` with ASCII letters in lower case, other bytes unchanged: how names are compared.
std::string LowerAscii(std::string_view text);

// No profile comes near this; reading a larger file whole could exhaust memory.
inline constexpr uintmax_t kMaxIniFileBytes = 16 * 1024 * 1024;

// A file that is refused rather than read as one without keys; what() says why.
class IniFileRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file above kMaxIniFileBytes, however it got there (a sparse file, one still growing).
class IniFileTooLarge : public IniFileRefused {
public:
    IniFileTooLarge();
};

// A file in an encoding of wider units than bytes that is not read (UTF-32, UTF-16 without
// its byte-order mark), which would read as a file without a single key, or UTF-16 that does
// not decode; what() names the encoding, and the flaw.
class IniFileEncoding : public IniFileRefused {
public:
    explicit IniFileEncoding(std::string_view encoding);
    IniFileEncoding(std::string_view encoding, std::string_view flaw);
};

class IniFile {
public:
    IniFile() = default;
    // Parses `content` (LF or CRLF lines, an optional UTF-8 byte-order mark).
    explicit IniFile(std::string content);
    // Anything but a regular file that can be read (a folder, a pipe, a device, a dangling
    // link) gives an empty IniFile. UTF-16 with its byte-order mark ("Unicode", as Windows
    // editors save it) is read as the system's 8-bit text (platform/Utf16Text.h). Throws
    // IniFileTooLarge above kMaxIniFileBytes, and IniFileEncoding for UTF-32, for UTF-16
    // without its mark and for UTF-16 that does not decode.
    static IniFile Load(const std::filesystem::path &path);

    // The value with blanks and one pair of surrounding quotes removed; nothing when the
    // section or key is missing. The view lives as long as this file or a copy of it.
    std::optional<std::string_view> Find(std::string_view section, std::string_view key) const;
    // Find's value as a string.
    std::optional<std::string> ReadString(std::string_view section, std::string_view key) const;
    // "0x1F" (longer than 2 characters), "$1F", or decimal, signed 32-bit; `fallback` when
    // the key is missing, empty or does not convert.
    int32_t ReadInteger(std::string_view section, std::string_view key, int32_t fallback) const;
    // An integer that is not 0; `fallback` when there is none.
    bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;

private:
    // Views into the file's text, so that parsing copies nothing.
    struct Entry {
        uint32_t section; // its index in sections_
        std::string_view key;
        std::string_view value;
    };
    // Open addressing: a name's hash and its index + 1 in sections_ or entries_ (0: empty).
    struct Slot {
        uint32_t hash = 0;
        uint32_t index = 0;
    };

    void BuildIndex();
    static uint32_t EntryHash(uint32_t section, std::string_view key);

    std::shared_ptr<const std::string> text_; // shared so that copies keep the views valid
    std::vector<std::string_view> sections_;  // every section's name, in file order
    std::vector<Entry> entries_;              // in file order
    // Only the first section of a name and the first of its keys of a name are indexed.
    std::vector<Slot> sectionIndex_;
    std::vector<Slot> entryIndex_;
};

} // namespace kestran::profiles
