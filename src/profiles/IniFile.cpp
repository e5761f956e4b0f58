#include "profiles/IniFile.h"

#include "platform/IntegerText.h"
#include "platform/TextEncoding.h"
#include "platform/Utf16Text.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>
#include <system_error>
#include <utility>

namespace kestran::profiles {

namespace {

char FoldCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

bool FoldEqual(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return FoldCase(x) == FoldCase(y);
           });
}

// FNV-1a of the case-folded name, its bits mixed so that the low ones pick a slot well.
uint32_t FoldHash(std::string_view name, uint32_t seed) {
    uint32_t hash = 2166136261u ^ seed;
    for (const char c : name)
        hash = (hash ^ static_cast<unsigned char>(FoldCase(c))) * 16777619u;
    hash ^= hash >> 16;
    hash *= 0x7feb352du;
    return hash ^ (hash >> 15);
}

// The slot holding the name `matches` accepts, or the empty slot where it belongs. The
// index is never full, so the probe ends.
template <class Index, class Matches> auto &Probe(Index &index, uint32_t hash, Matches matches) {
    const size_t mask = index.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        auto &slot = index[at];
        if (slot.index == 0 || (slot.hash == hash && matches(slot.index - 1)))
            return slot;
    }
}

// A power of two above twice `count`: probes stay short.
size_t IndexSize(size_t count) {
    return std::bit_ceil(2 * count + 1);
}

// The first LF at or after `from`, or the end of the text.
size_t FindLf(std::string_view text, size_t from) {
    const auto *lf =
        static_cast<const char *>(std::memchr(text.data() + from, '\n', text.size() - from));
    return lf == nullptr ? text.size() : static_cast<size_t>(lf - text.data());
}

// Where the line starting at `at` ends: at a CR, an LF, or the end of the text. `nextLf` (the
// first LF at or after some earlier line's start) is kept from line to line, so that a text
// of CR-only line ends is searched for an LF once, not once a line.
size_t LineEnd(std::string_view text, size_t at, size_t &nextLf) {
    if (nextLf < at)
        nextLf = FindLf(text, at);
    const auto *cr = static_cast<const char *>(std::memchr(text.data() + at, '\r', nextLf - at));
    return cr == nullptr ? nextLf : static_cast<size_t>(cr - text.data());
}

} // namespace

std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), FoldCase);
    return lower;
}

IniFile::IniFile(std::string content)
    : text_(std::make_shared<const std::string>(std::move(content))) {
    const std::string_view text = *text_;
    size_t at = text.size() - platform::WithoutUtf8Mark(text).size();
    for (size_t nextLf = FindLf(text, at); at < text.size();) {
        const size_t end = LineEnd(text, at, nextLf);
        const std::string_view line = Trim(text.substr(at, end - at));
        at = end + 1;
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            const size_t close = line.rfind(']');
            if (close != std::string_view::npos) {
                sections_.push_back(Trim(line.substr(1, close - 1)));
                continue;
            }
        }
        const size_t equals = line.find('=');
        if (sections_.empty() || equals == std::string_view::npos)
            continue;
        entries_.push_back({static_cast<uint32_t>(sections_.size() - 1),
                            Trim(line.substr(0, equals)), Unquote(Trim(line.substr(equals + 1)))});
    }
    BuildIndex();
}

uint32_t IniFile::EntryHash(uint32_t section, std::string_view key) {
    return FoldHash(key, section * 0x9E3779B1u);
}

void IniFile::BuildIndex() {
    sectionIndex_.resize(IndexSize(sections_.size()));
    // A repeated section is left out of the index, and so are its keys.
    std::vector<bool> indexed(sections_.size());
    for (uint32_t s = 0; s < sections_.size(); ++s) {
        const uint32_t hash = FoldHash(sections_[s], 0);
        Slot &slot = Probe(sectionIndex_, hash, [&](uint32_t other) {
            return FoldEqual(sections_[other], sections_[s]);
        });
        if (slot.index == 0) {
            slot = {hash, s + 1};
            indexed[s] = true;
        }
    }
    entryIndex_.resize(IndexSize(entries_.size()));
    for (uint32_t e = 0; e < entries_.size(); ++e) {
        const Entry &entry = entries_[e];
        if (!indexed[entry.section])
            continue;
        const uint32_t hash = EntryHash(entry.section, entry.key);
        Slot &slot = Probe(entryIndex_, hash, [&](uint32_t other) {
            return entries_[other].section == entry.section &&
                   FoldEqual(entries_[other].key, entry.key);
        });
        if (slot.index == 0)
            slot = {hash, e + 1};
    }
}

IniFileTooLarge::IniFileTooLarge()
    : IniFileRefused("larger than " + std::to_string(kMaxIniFileBytes) +
                     " bytes, the most a profile file may hold") {}

IniFile IniFile::Load(const std::filesystem::path &path) {
    // Only a regular file: a pipe would block start-up and a device may never end.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return {};
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return {};
    // One read of the size the folder gives, then whatever the file has grown by (or holds
    // while claiming no size), never more than the cap.
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > kMaxIniFileBytes)
        throw IniFileTooLarge();
    std::string content(error ? 0 : static_cast<size_t>(size), '\0');
    file.read(content.data(), static_cast<std::streamsize>(content.size()));
    content.resize(static_cast<size_t>(file.gcount()));
    for (char chunk[1 << 16]; file;) {
        file.read(chunk, sizeof chunk);
        if (content.size() + static_cast<size_t>(file.gcount()) > kMaxIniFileBytes)
            throw IniFileTooLarge();
        content.append(chunk, static_cast<size_t>(file.gcount()));
    }
    if (file.bad())
        return {};
    const std::string_view encoding = platform::WideEncodingName(content);
    if (platform::HasUtf16Mark(content)) {
        try {
            return IniFile(platform::SystemTextFromUtf16(content));
        } catch (const platform::Utf16Error &error) {
            throw IniFileEncoding(encoding, error.what());
        }
    }
    if (!encoding.empty())
        throw IniFileEncoding(encoding);
    return IniFile(std::move(content));
}

IniFileEncoding::IniFileEncoding(std::string_view encoding)
    : IniFileRefused(std::string(encoding) +
                     " text, which the profile reader does not read; save it as ANSI or UTF-8") {}

IniFileEncoding::IniFileEncoding(std::string_view encoding, std::string_view flaw)
    : IniFileRefused(std::string(encoding) + " text that does not read (" + std::string(flaw) +
                     "); save it again as Unicode, ANSI or UTF-8") {}

std::optional<std::string_view> IniFile::Find(std::string_view section,
                                              std::string_view key) const {
    if (sectionIndex_.empty())
        return std::nullopt;
    const Slot &sectionSlot = Probe(sectionIndex_, FoldHash(section, 0),
                                    [&](uint32_t s) { return FoldEqual(sections_[s], section); });
    if (sectionSlot.index == 0)
        return std::nullopt;
    const uint32_t s = sectionSlot.index - 1;
    const Slot &entrySlot = Probe(entryIndex_, EntryHash(s, key), [&](uint32_t e) {
        return entries_[e].section == s && FoldEqual(entries_[e].key, key);
    });
    if (entrySlot.index == 0)
        return std::nullopt;
    return entries_[entrySlot.index - 1].value;
}

std::optional<std::string> IniFile::ReadString(std::string_view section,
                                               std::string_view key) const {
    const std::optional<std::string_view> value = Find(section, key);
    if (!value)
        return std::nullopt;
    return std::string(*value);
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key,
                             int32_t fallback) const {
    // The platform's conversion reads "0x1F" and "$1F" alike.
    return platform::StrToIntDef(Find(section, key).value_or(""), fallback);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

} // namespace kestran::profiles
