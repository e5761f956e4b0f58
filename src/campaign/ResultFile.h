#pragma once
// Results written to files, where a failed write is reported, never ignored: a CSV file that
// grows a row at a time, each row whole or not at all, and a document written in one piece.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string_view>

namespace kestran::campaign {

// A file that could not be written; what() is "cannot write '<path>': <reason>".
class WriteError : public std::runtime_error {
public:
    // `error` is the errno of the failure, 0 when the system gave none.
    WriteError(const std::filesystem::path &path, int error);
    const std::filesystem::path &Path() const { return path_; }
    int Errno() const { return errno_; }

private:
    std::filesystem::path path_;
    int errno_;
};

class CsvFile {
public:
    // Creates or empties `path` and writes `header` as its first line. Throws WriteError.
    CsvFile(std::filesystem::path path, std::string_view header);
    // Writes `row` (one line, without its end) and flushes it, so that it is in the file when
    // this returns. Throws WriteError; the file then ends with the last whole row (a regular
    // file is cut back to it) and takes no more rows.
    void Append(std::string_view row);

private:
    std::filesystem::path path_;
    std::ofstream out_;
    uint64_t whole_ = 0; // bytes of whole lines written
    bool failed_ = false;
};

// A whole table at once: `header`, then each row. Throws WriteError.
template <typename Rows>
void WriteCsv(const std::filesystem::path &path, std::string_view header, const Rows &rows) {
    CsvFile file(path, header);
    for (const auto &row : rows)
        file.Append(row);
}

// Creates or replaces `path` with `text`. Throws WriteError; a regular file that could not be
// written whole is removed, so that no cut-short document passes for a result.
void WriteTextFile(const std::filesystem::path &path, std::string_view text);

} // namespace kestran::campaign
