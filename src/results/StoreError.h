#pragma once
// A results database that cannot be opened, read or written. what() names the database (the
// file, or the server) and says why, e.g. "'/home/ann/.local/share/kestran/results.sqlite':
// database is locked".

#include <stdexcept>
#include <string>

namespace kestran::results {

class StoreError : public std::runtime_error {
public:
    StoreError(const std::string &where, const std::string &why)
        : std::runtime_error(where + ": " + why), why_(why) {}
    const std::string &Why() const { return why_; }

private:
    std::string why_;
};

} // namespace kestran::results
