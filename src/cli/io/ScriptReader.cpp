/*
 * Reads a script in two steps that callers join: ReadScriptFile loads the text, enforcing the size
 * caps while pieces arrive, and ReadScript splits that text into numbered lines of words.
 * ReadScript itself checks neither size nor encoding.
 */
#include "cli/io/ScriptReader.h"

#include "cli/io/Output.h"
#include "commandline/UsageError.h"
#include "platform/TextEncoding.h"

#include <algorithm>

namespace kestran::cli {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    for (size_t at = 0; at < text.size();) {
        const auto start = std::find_if_not(text.begin() + at, text.end(), IsSpace);
        const auto end = std::find_if(start, text.end(), IsSpace);
        if (start != end)
            words.emplace_back(start, end);
        // When only spaces are left, both iterators are at the end, so this finishes the loop
        // without adding an empty word.
        at = static_cast<size_t>(end - text.begin());
    }
    return words;
}

} // namespace

std::vector<ScriptLine> ReadScript(std::string_view text) {
    std::vector<ScriptLine> lines;
    int number = 1;
    for (size_t at = 0; at < text.size(); ++number) {
        const size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, end - at);
        // A '#' cuts the line even inside a word: "run#1" leaves "run". Without one, find gives
        // npos and substr keeps the whole line.
        ScriptLine parsed{number, Words(line.substr(0, line.find('#')))};
        if (!parsed.words.empty())
            lines.push_back(std::move(parsed));
        at = end + 1;
    }
    return lines;
}

std::string ReadScriptFile(const std::string &path, std::string_view what) {
    const std::string name = std::string(what) + " " + QuotedPath(path);
    std::string text;
    size_t lineStart = 0;
    int lineNumber = 1;
    const auto checkLine = [&](size_t length) {
        if (length > kMaxScriptLineBytes)
            throw commandline::UsageError(name + ": line " + std::to_string(lineNumber) +
                                          " is longer than " + std::to_string(kMaxScriptLineBytes) +
                                          " bytes");
    };
    const std::string failure = ReadInPieces(path, [&](std::string_view piece) {
        // Checked before appending, so the text held never passes the cap.
        if (text.size() + piece.size() > kMaxScriptBytes)
            throw commandline::UsageError(name + " is larger than " +
                                          std::to_string(kMaxScriptBytes) + " bytes");
        text.append(piece);
        // lineStart and lineNumber outlive the piece, so a line split across two pieces is
        // measured whole.
        for (size_t lf; (lf = text.find('\n', lineStart)) != std::string::npos; ++lineNumber) {
            checkLine(lf - lineStart);
            lineStart = lf + 1;
        }
        // The unfinished line is measured as well; otherwise input without a line feed would be
        // stopped only by the cap on the whole script.
        checkLine(text.size() - lineStart);
    });
    if (!failure.empty())
        throw commandline::UsageError("cannot read " + name + ": " + failure);
    if (const std::string_view encoding = platform::WideEncodingName(text); !encoding.empty())
        throw commandline::UsageError(name + " is " + std::string(encoding) +
                                      " text; save it as UTF-8 or ANSI");
    // Editors on Windows put the mark before the first command, where it would be part of
    // the command's name.
    return std::string(platform::WithoutUtf8Mark(text));
}

} // namespace kestran::cli
