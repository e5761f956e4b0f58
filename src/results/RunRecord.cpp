/*
 * Keeps the outcomes and their texts in one table that is searched in both directions, so that a
 * name written from an outcome reads back as the same outcome.
 */
#include "results/RunRecord.h"

#include <array>

namespace kestran::results {

namespace {

constexpr std::array<std::pair<RunOutcome, std::string_view>, 4> kOutcomes = {{
    {RunOutcome::Passed, "passed"},
    {RunOutcome::Failed, "failed"},
    {RunOutcome::Interrupted, "interrupted"},
    {RunOutcome::WriteFailed, "write failed"},
}};

} // namespace

std::string_view OutcomeName(RunOutcome outcome) {
    for (const auto &[value, name] : kOutcomes)
        if (value == outcome)
            return name;
    // A value that is not in the table gives "?", which OutcomeNamed does not read back.
    return "?";
}

// The match is exact: "Passed" or an empty name gives none.
std::optional<RunOutcome> OutcomeNamed(std::string_view name) {
    for (const auto &[value, text] : kOutcomes)
        if (text == name)
            return value;
    return std::nullopt;
}

} // namespace kestran::results
