/*
 * Writes result files and reports a failure as a WriteError with the path and the system's reason.
 * CsvFile flushes row by row and cuts a failed row off again, while WriteTextFile removes a file
 * it could not finish.
 */
#include "campaign/ResultFile.h"

#include <cerrno>
#include <cstring>

namespace kestran::campaign {

namespace {

std::string Reason(int error) {
    return error != 0 ? std::strerror(error) : "write failed";
}

// Keeps truncation and removal away from devices and pipes; a path that cannot be queried counts
// as not regular.
bool IsRegularFile(const std::filesystem::path &path) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored);
}

} // namespace

WriteError::WriteError(const std::filesystem::path &path, int error)
    : std::runtime_error("cannot write '" + path.string() + "': " + Reason(error)), path_(path),
      errno_(error) {}

CsvFile::CsvFile(std::filesystem::path path, std::string_view header) : path_(std::move(path)) {
    // Cleared so that an older error is not reported as this one's reason.
    errno = 0;
    out_.open(path_, std::ios::binary | std::ios::trunc);
    if (!out_)
        throw WriteError(path_, errno);
    Append(header);
}

void CsvFile::Append(std::string_view row) {
    if (failed_)
        throw WriteError(path_, 0);
    errno = 0;
    out_.write(row.data(), static_cast<std::streamsize>(row.size()));
    out_.put('\n');
    out_.flush();
    if (out_) {
        // Counted only after a successful flush, line break included.
        whole_ += row.size() + 1;
        return;
    }
    // Saved first, as closing and resizing may change errno.
    const int error = errno;
    failed_ = true;
    out_.close();
    if (IsRegularFile(path_)) {
        std::error_code ignored; // the row's failure is what the caller needs to hear
        std::filesystem::resize_file(path_, whole_, ignored);
    }
    throw WriteError(path_, error);
}

void WriteTextFile(const std::filesystem::path &path, std::string_view text) {
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw WriteError(path, errno); // what was there stays
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes, so a full disk may show only here.
    out.close();
    if (out)
        return;
    const int error = errno;
    if (IsRegularFile(path)) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    throw WriteError(path, error);
}

} // namespace kestran::campaign
