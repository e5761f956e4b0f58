#include "cli/ScriptReader.h"

#include "cli/Output.h"
#include "cli/UsageError.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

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
        // Trailing blanks leave both iterators at the end of the text: no empty word is added and
        // the loop ends.
        if (start != end)
            words.emplace_back(start, end);
        at = static_cast<size_t>(end - text.begin());
    }
    return words;
}

// Closes the descriptor however reading ends.
struct ScriptFd {
    int fd;
    ~ScriptFd() {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

std::vector<ScriptLine> ReadScript(std::string_view text) {
    std::vector<ScriptLine> lines;
    int number = 1;
    for (size_t at = 0; at < text.size(); ++number) {
        // A last line without a newline makes find return npos, which min turns into the text's
        // size.
        const size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, end - at);
        // Dropped lines still count: "# x", a blank line and "per" give one entry, numbered 3. A
        // '#' inside a word cuts it too, so "a#b" becomes "a".
        ScriptLine parsed{number, Words(line.substr(0, line.find('#')))};
        if (!parsed.words.empty())
            lines.push_back(std::move(parsed));
        at = end + 1;
    }
    return lines;
}

std::string ReadScriptFile(const std::string &path) {
    const std::string name = "script " + QuotedPath(path);
    const ScriptFd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0)
        throw UsageError("cannot read " + name + ": " + std::strerror(errno));
    std::string text;
    size_t lineStart = 0;
    int lineNumber = 1;
    const auto checkLine = [&](size_t length) {
        if (length > kMaxScriptLineBytes)
            throw UsageError(name + ": line " + std::to_string(lineNumber) + " is longer than " +
                             std::to_string(kMaxScriptLineBytes) + " bytes");
    };
    for (char chunk[1 << 16];;) {
        const ssize_t n = ::read(file.fd, chunk, sizeof chunk);
        if (n == 0)
            return text;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw UsageError("cannot read " + name + ": " + std::strerror(errno));
        if (text.size() + static_cast<size_t>(n) > kMaxScriptBytes)
            throw UsageError(name + " is larger than " + std::to_string(kMaxScriptBytes) +
                             " bytes");
        text.append(chunk, static_cast<size_t>(n));
        for (size_t lf; (lf = text.find('\n', lineStart)) != std::string::npos; ++lineNumber) {
            checkLine(lf - lineStart);
            lineStart = lf + 1;
        }
        checkLine(text.size() - lineStart);
    }
}

} // namespace kestran::cli
