#include "profiles/IniFile.h"

#include "platform/IntegerText.h"

#include <algorithm>
#include <fstream>
#include <iterator>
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

bool FoldLess(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(FoldCase(x)) < static_cast<unsigned char>(FoldCase(y));
    });
}

} // namespace

std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), FoldCase);
    return lower;
}

IniFile::IniFile(std::string content)
    : text_(std::make_shared<const std::string>(std::move(content))) {
    std::string_view rest = *text_;
    if (rest.starts_with("\xEF\xBB\xBF"))
        rest.remove_prefix(3);
    while (!rest.empty()) {
        const size_t end = rest.find_first_of("\r\n");
        const std::string_view line = Trim(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            const size_t close = line.rfind(']');
            if (close != std::string_view::npos) {
                sections_.push_back(
                    {Trim(line.substr(1, close - 1)), entries_.size(), entries_.size()});
                continue;
            }
        }
        const size_t equals = line.find('=');
        if (sections_.empty() || equals == std::string_view::npos)
            continue;
        entries_.push_back({Trim(line.substr(0, equals)), Unquote(Trim(line.substr(equals + 1)))});
        sections_.back().end = entries_.size();
    }
    // Stable sorts keep the first of equal names in front, where lookups find them.
    for (Section &section : sections_) {
        std::stable_sort(entries_.begin() + static_cast<std::ptrdiff_t>(section.begin),
                         entries_.begin() + static_cast<std::ptrdiff_t>(section.end),
                         [](const Entry &a, const Entry &b) { return FoldLess(a.key, b.key); });
    }
    std::stable_sort(sections_.begin(), sections_.end(),
                     [](const Section &a, const Section &b) { return FoldLess(a.name, b.name); });
}

IniFile IniFile::Load(const std::filesystem::path &path) {
    // Only a regular file: a pipe would block start-up and a device may never end.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return {};
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return {};
    std::string content{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad())
        return {};
    return IniFile(std::move(content));
}

std::optional<std::string> IniFile::ReadString(std::string_view section,
                                               std::string_view key) const {
    const auto found = std::lower_bound(
        sections_.begin(), sections_.end(), section,
        [](const Section &s, std::string_view name) { return FoldLess(s.name, name); });
    if (found == sections_.end() || FoldLess(section, found->name))
        return std::nullopt;
    const auto first = entries_.begin() + static_cast<std::ptrdiff_t>(found->begin);
    const auto last = entries_.begin() + static_cast<std::ptrdiff_t>(found->end);
    const auto entry =
        std::lower_bound(first, last, key, [](const Entry &e, std::string_view name) {
            return FoldLess(e.key, name);
        });
    if (entry == last || FoldLess(key, entry->key))
        return std::nullopt;
    return std::string(entry->value);
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key,
                             int32_t fallback) const {
    std::string text = ReadString(section, key).value_or("");
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.replace(0, 2, "$");
    return platform::StrToIntDef(text, fallback);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

} // namespace kestran::profiles
