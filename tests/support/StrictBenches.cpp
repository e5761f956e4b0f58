// Compiled into every test program: the process's violation listener, which fails the running
// test on a protocol violation that no ExpectViolations in scope allows.

#include "support/ExpectViolations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace kestran::testsupport {

namespace {

// Innermost last.
std::vector<ExpectViolations *> &Scopes() {
    static std::vector<ExpectViolations *> scopes;
    return scopes;
}

} // namespace

void HearViolation(const sim::Violation &violation) {
    for (auto scope = Scopes().rbegin(); scope != Scopes().rend(); ++scope) {
        const auto &kinds = (*scope)->kinds_;
        if (std::find(kinds.begin(), kinds.end(), violation.kind) != kinds.end()) {
            (*scope)->seen_.push_back(violation);
            return;
        }
    }
    ADD_FAILURE() << "undeclared protocol violation: " << sim::ViolationLine(violation);
}

namespace {
[[maybe_unused]] const bool kListening = (sim::SetViolationListener(HearViolation), true);
} // namespace

ExpectViolations::ExpectViolations(std::vector<sim::ViolationKind> kinds)
    : kinds_(std::move(kinds)) {
    Scopes().push_back(this);
}

ExpectViolations::~ExpectViolations() {
    std::erase(Scopes(), this);
    for (const sim::ViolationKind kind : kinds_) {
        const bool happened = std::any_of(seen_.begin(), seen_.end(),
                                          [kind](const auto &seen) { return seen.kind == kind; });
        EXPECT_TRUE(happened) << "expected a protocol violation of kind \""
                              << sim::ViolationKindName(kind) << "\"; none happened";
    }
}

} // namespace kestran::testsupport
