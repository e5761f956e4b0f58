#include "plan/StrictIni.h"

#include "plan/PlanFileError.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace kestran::plan {

PlanFileError::PlanFileError(const std::string &file, int line, const std::string &reason)
    : std::runtime_error(file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " +
                         reason) {}

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The line without its comment.
std::string_view WithoutComment(std::string_view line) {
    for (size_t i = 0; i < line.size(); ++i)
        if ((line[i] == '#' || line[i] == ';') && (i == 0 || IsBlank(line[i - 1])))
            return line.substr(0, i);
    return line;
}

std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && IsBlank(text[at]))
            ++at;
        const size_t begin = at;
        while (at < text.size() && !IsBlank(text[at]))
            ++at;
        if (at > begin)
            words.emplace_back(text.substr(begin, at - begin));
    }
    return words;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool IsKeyCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_';
}

} // namespace

const IniEntry *IniSection::Find(std::string_view key) const {
    for (const IniEntry &entry : entries)
        if (entry.key == key)
            return &entry;
    return nullptr;
}

std::string Header(const IniSection &section) {
    std::string header = "[";
    for (const std::string &word : section.words)
        header += (header.size() > 1 ? " " : "") + word;
    return header + "]";
}

std::vector<IniSection> ReadStrictIni(std::string_view text, const std::string &file) {
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    std::vector<IniSection> sections;
    int number = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++number;
        const std::string_view line = Trim(WithoutComment(raw));
        if (line.empty())
            continue;
        if (line.front() == '[') {
            if (line.back() != ']')
                throw PlanFileError(file, number, "a section header ends with ']'");
            std::vector<std::string> words = Words(line.substr(1, line.size() - 2));
            if (words.empty())
                throw PlanFileError(file, number, "a section without a name");
            words.front() = Lower(words.front());
            sections.push_back({std::move(words), number, {}});
            continue;
        }
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            throw PlanFileError(file, number,
                                "neither a section, a key = value, nor a comment: '" +
                                    std::string(line) + "'");
        const std::string key = Lower(Trim(line.substr(0, equals)));
        if (key.empty() || !std::all_of(key.begin(), key.end(), IsKeyCharacter))
            throw PlanFileError(file, number, "not a key: '" + std::string(line) + "'");
        if (sections.empty())
            throw PlanFileError(file, number, "key '" + key + "' before any section");
        IniSection &section = sections.back();
        if (const IniEntry *before = section.Find(key))
            throw PlanFileError(file, number,
                                "key '" + key + "' given twice in one section (line " +
                                    std::to_string(before->line) + " too)");
        section.entries.push_back({key, std::string(Trim(line.substr(equals + 1))), number});
    }
    return sections;
}

void SectionReader::Refuse(int line, const std::string &reason) const {
    throw PlanFileError(file, line, reason);
}

void SectionReader::OnlyKeys(std::initializer_list<std::string_view> keys) const {
    for (const IniEntry &entry : section.entries)
        if (std::find(keys.begin(), keys.end(), entry.key) == keys.end())
            Refuse(entry.line, "unknown key '" + entry.key + "' in " + Header(section));
}

std::optional<double> SectionReader::Number(std::string_view key, double lowest, double highest,
                                            double scale, std::string_view unit) const {
    const IniEntry *entry = section.Find(key);
    if (entry == nullptr)
        return std::nullopt;
    double value = 0;
    if (!ReadNumber(entry->value, value))
        Refuse(entry->line, "key '" + entry->key + "': '" + entry->value + "' is not a number");
    value *= scale;
    if (value < lowest || value > highest)
        Refuse(entry->line, "key '" + entry->key + "': " + entry->value + " is outside " +
                                FigureText(lowest / scale) + " to " + FigureText(highest / scale) +
                                (unit.empty() ? "" : " " + std::string(unit)));
    return value;
}

std::optional<bool> SectionReader::YesNo(std::string_view key) const {
    const IniEntry *entry = section.Find(key);
    if (entry == nullptr)
        return std::nullopt;
    if (entry->value != "yes" && entry->value != "no")
        Refuse(entry->line, "key '" + entry->key + "': '" + entry->value + "' is not yes or no");
    return entry->value == "yes";
}

bool ReadNumber(std::string_view text, double &number) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return !text.empty() && error == std::errc() && end == text.data() + text.size() &&
           std::isfinite(number);
}

std::string FigureText(double figure) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", figure);
    return text;
}

} // namespace kestran::plan
