#pragma once
// A plan or limits file that is refused before anything runs: what() names the file, the line
// where there is one, and the reason.

#include <stdexcept>
#include <string>

namespace kestran::plan {

class PlanFileError : public std::runtime_error {
public:
    // "FILE:LINE: reason", or "FILE: reason" for line 0.
    PlanFileError(const std::string &file, int line, const std::string &reason);
};

} // namespace kestran::plan
