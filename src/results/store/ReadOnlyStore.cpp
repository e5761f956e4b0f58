#include "results/store/ReadOnlyStore.h"

#include "results/store/RunStore.h"
#include "results/store/Schema.h"

#include <system_error>

#include <unistd.h>

namespace kestran::results {

namespace {

bool Exists(const std::filesystem::path &path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

bool HoldsBytes(const std::filesystem::path &path) {
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    return !error && size > 0;
}

bool FolderWritable(const std::filesystem::path &path) {
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    return access(folder.string().c_str(), W_OK) == 0;
}

// Readers of a WAL file share its '-shm' file, which a read-only folder that has none cannot
// take. With no commits waiting in its '-wal' file either, the file alone holds every run and
// no one can be writing it: it is read as it is.
std::unique_ptr<SqliteDatabase> OpenReadOnly(const std::filesystem::path &path) {
    const std::string file = path.string();
    const bool shared = Exists(file + "-shm") || FolderWritable(path);
    auto database = std::make_unique<SqliteDatabase>(
        path, shared ? SqliteDatabase::Mode::ReadOnly : SqliteDatabase::Mode::Immutable,
        kBusyTimeoutMs);
    if (!shared && HoldsBytes(file + "-wal"))
        throw StoreError(database->Name(), "its last commits are in its '-wal' file, which cannot "
                                           "be read without a '-shm' file beside it, and its "
                                           "folder is read-only");
    return database;
}

} // namespace

std::unique_ptr<SqliteDatabase> OpenToRead(const std::filesystem::path &path) {
    std::unique_ptr<SqliteDatabase> database = OpenReadOnly(path);
    if (SchemaVersion(*database) == kSchemaVersion)
        return database;
    database.reset();
    RunStore{path}; // brings it up to date, or says why it cannot
    return OpenReadOnly(path);
}

} // namespace kestran::results
