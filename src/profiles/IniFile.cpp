#include "profiles/IniFile.h"

#include "platform/IntegerText.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace kestran::profiles {

namespace {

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

} // namespace

std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char &c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

IniFile::IniFile(std::string_view content) {
    if (content.starts_with("\xEF\xBB\xBF"))
        content.remove_prefix(3);
    Keys *current = nullptr; // null before the first section and inside a repeated one
    while (!content.empty()) {
        const size_t end = content.find_first_of("\r\n");
        const std::string_view line = Trim(content.substr(0, end));
        content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            const size_t close = line.rfind(']');
            if (close != std::string_view::npos) {
                auto [it, added] =
                    sections_.try_emplace(LowerAscii(Trim(line.substr(1, close - 1))));
                current = added ? &it->second : nullptr;
                continue;
            }
        }
        const size_t equals = line.find('=');
        if (current == nullptr || equals == std::string_view::npos)
            continue;
        current->try_emplace(LowerAscii(Trim(line.substr(0, equals))),
                             Unquote(Trim(line.substr(equals + 1))));
    }
}

IniFile IniFile::Load(const std::filesystem::path &path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        return {};
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return {};
    const std::string content{std::istreambuf_iterator<char>(file),
                              std::istreambuf_iterator<char>()};
    if (file.bad())
        return {};
    return IniFile(content);
}

std::optional<std::string> IniFile::ReadString(std::string_view section,
                                               std::string_view key) const {
    const auto keys = sections_.find(LowerAscii(section));
    if (keys == sections_.end())
        return std::nullopt;
    const auto value = keys->second.find(LowerAscii(key));
    if (value == keys->second.end())
        return std::nullopt;
    return value->second;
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
