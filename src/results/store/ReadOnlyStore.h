#pragma once
// The station's results database opened to be read only, as the commands that list, show,
// export and compare runs need it: nothing is written to it, so a read-only file, folder or
// medium can be read as a writable one is.

#include "results/store/Sqlite.h"

#include <filesystem>
#include <memory>

namespace kestran::results {

// Opens `path` read-only. A file of an earlier version is brought up to date first, as any
// opening of it does (which needs write access). Throws StoreError, for a file that is not a
// results database or of a later version too.
std::unique_ptr<SqliteDatabase> OpenToRead(const std::filesystem::path &path);

} // namespace kestran::results
