#pragma once
// Every test program runs its simulated benches strict (StrictBenches.cpp is compiled into
// each): a protocol violation fails the running test unless the test declared it with an
// ExpectViolations in scope.

#include "sim/Violation.h"

#include <initializer_list>
#include <optional>
#include <ostream>
#include <vector>

namespace kestran::sim {
inline void PrintTo(ViolationKind kind, std::ostream *out) {
    *out << ViolationKindName(kind);
}
} // namespace kestran::sim

namespace kestran::testsupport {

class ExpectViolations {
public:
    // Allows violations of these kinds while in scope; at the end of the scope the test fails
    // for each kind that did not happen at least once.
    explicit ExpectViolations(std::vector<sim::ViolationKind> kinds);
    ExpectViolations(std::initializer_list<sim::ViolationKind> kinds)
        : ExpectViolations(std::vector(kinds)) {}
    explicit ExpectViolations(sim::ViolationKind kind) : ExpectViolations({kind}) {}
    // For a table of cases: allows and requires `kind` when `expected`, nothing otherwise.
    static ExpectViolations If(bool expected, sim::ViolationKind kind) {
        if (expected)
            return ExpectViolations{kind};
        return ExpectViolations(std::initializer_list<sim::ViolationKind>{});
    }
    // Allows and requires `kind` when there is one, nothing otherwise.
    static ExpectViolations Maybe(std::optional<sim::ViolationKind> kind) {
        return If(kind.has_value(), kind.value_or(sim::ViolationKind{}));
    }
    ~ExpectViolations();
    ExpectViolations(const ExpectViolations &) = delete;
    ExpectViolations &operator=(const ExpectViolations &) = delete;

    // The allowed violations seen so far, in order.
    const std::vector<sim::Violation> &Seen() const { return seen_; }

private:
    friend void HearViolation(const sim::Violation &violation);

    std::vector<sim::ViolationKind> kinds_;
    std::vector<sim::Violation> seen_;
};

} // namespace kestran::testsupport
