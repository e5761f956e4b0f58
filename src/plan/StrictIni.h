#pragma once
// The INI dialect of plans and limits files, read strictly: unlike the profiles, whose reader
// must take what the boards' vendors wrote, a line that is not a section, a key or a comment,
// a key outside a section, or a key given twice in one section is refused with its line.
// '#' and ';' start a comment at a line's beginning or after a blank.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestran::plan {

struct IniEntry {
    std::string key; // in lower case
    std::string value;
    int line = 0;
};

struct IniSection {
    std::vector<std::string> words; // the header's words: "[per 2480 7dbm]" -> per, 2480, 7dbm
    int line = 0;
    std::vector<IniEntry> entries;

    const IniEntry *Find(std::string_view key) const;
};

// "[per 2480 7dbm]", as messages name a section.
std::string Header(const IniSection &section);

// `text` is the file's content; `file` names it in messages. Throws PlanFileError.
std::vector<IniSection> ReadStrictIni(std::string_view text, const std::string &file);

// A section as plans and limits files read it: each refusal names the file and the line.
struct SectionReader {
    const std::string &file;
    const IniSection &section;

    [[noreturn]] void Refuse(int line, const std::string &reason) const;
    // Refuses a key that is not one of `keys`.
    void OnlyKeys(std::initializer_list<std::string_view> keys) const;
    // The key's number times `scale`, within `lowest` to `highest` (in `unit`, after the
    // scale); none when the section does not give it.
    std::optional<double> Number(std::string_view key, double lowest, double highest,
                                 double scale = 1, std::string_view unit = {}) const;
    // "yes" or "no"; none when the section does not give it.
    std::optional<bool> YesNo(std::string_view key) const;
};

// A number as the files write it ("0.05", "-70", "1e-3"); none for anything else.
bool ReadNumber(std::string_view text, double &number);
// A figure as the files write it, for messages: "0.035", "-70".
std::string FigureText(double figure);

} // namespace kestran::plan
