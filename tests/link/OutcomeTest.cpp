// How outcomes combine and print.

#include "link/Outcome.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kestran::link {
namespace {

// Also changes the outcome it is called on and returns the result as well, so both are checked.
// With noPin first and timeout later, noPin stays: the earlier failure is the one to report.
TEST(Outcome, AlsoKeepsTheFirstFailure) {
    const Outcome ok;
    const Outcome noPin = Outcome::Failed(Failure::NoPinSelected);
    const Outcome timeout = Outcome::Failed(Failure::Timeout);
    struct Case {
        const char *name;
        Outcome first;
        Outcome later;
        Outcome combined;
    } cases[] = {
        {"both carried out", ok, ok, ok},
        {"later failure", ok, timeout, timeout},
        {"first failure", noPin, ok, noPin},
        {"both failed", noPin, timeout, noPin},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, because Also changes its object and the table is const here.
        Outcome outcome = c.first;
        EXPECT_EQ(outcome.Also(c.later), c.combined);
        EXPECT_EQ(outcome, c.combined);
    }
}

// A default outcome prints as plain "ok", while a failure gets the prefix "failed: " before its
// reason.
TEST(Outcome, PrintsOkOrTheFailure) {
    std::ostringstream text;
    text << Outcome() << " / " << Outcome::Failed(Failure::AdapterNotFound);
    EXPECT_EQ(text.str(), "ok / failed: no adapter");
}

} // namespace
} // namespace kestran::link
