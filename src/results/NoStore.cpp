// A build without the database libraries (a cross build without them for its target): it
// records nothing, and says so where a database is asked for.

#include "results/RunSink.h"
#include "results/StoreError.h"

namespace kestran::results {

bool BuildKeepsRuns() {
    return false;
}

std::unique_ptr<RunSink> OpenRunStore(const std::filesystem::path &path) {
    throw StoreError("'" + path.string() + "'", "this build of Kestran keeps no results database");
}

} // namespace kestran::results
