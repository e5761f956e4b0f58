// A plan's events as the runner writes them: each event's "@" lines for people, and its JSON
// line for a program that drives the runner.

#include "plan/PlanLog.h"
#include "plan/PlanEventJson.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestran::plan {
namespace {

// The lines for people and the JSON line are made by two separate functions from the same event,
// so each case holds both results side by side. A change to an event's fields or wording has to be
// made in both places and in this table. The table covers the events with their optional parts
// present and absent, since those are where the two forms differ most.
TEST(PlanLog, EachEventAsItsLinesAndItsJsonLine) {
    struct Case {
        PlanEvent event;
        // A list, because the end of a plan takes two lines, the verdict and the tally of steps,
        // while the other events here take one.
        std::vector<std::string> lines;
        // Compared as plain text, so the order of the keys and the blanks after colons and commas
        // are fixed too, not just the values.
        std::string json; // without its line end
    };
    // The lines for people leave out what says nothing, while the JSON keeps each key. A single
    // attempt of one is not mentioned, but the JSON still has both numbers; an open count gives
    // "attempt 4" and a null. An empty why drops the comma and an empty limits drops the brackets,
    // where the JSON has empty strings. A plan without a verdict reads "interrupted" and gives
    // null. In the last case the line keeps the serial's byte FC as it came, while the JSON turns
    // it into C3 BC; those bytes stand in ordinary literals because raw ones don't read escapes.
    const Case cases[] = {
        {PlanBegan{
             .plan = "KR2401 final test", .serial = "KR-1", .operatorName = "ann", .steps = 6},
         {"@ plan KR2401 final test: serial KR-1, operator ann, 6 steps"},
         R"({"event": "plan_began", "plan": "KR2401 final test", "serial": "KR-1", )"
         R"("operator": "ann", "steps": 6})"},
        {StepAttemptBegan{.step = 2,
                          .steps = 6,
                          .name = "id",
                          .command = "burn-id tx",
                          .attempt = 1,
                          .attempts = 1},
         {"@ step 2 of 6: id (burn-id tx)"},
         R"({"event": "step_attempt_began", "step": 2, "steps": 6, "name": "id", )"
         R"("command": "burn-id tx", "attempt": 1, "attempts": 1})"},
        {StepAttemptBegan{.step = 1,
                          .steps = 6,
                          .name = "link",
                          .command = "swb-sp",
                          .attempt = 2,
                          .attempts = 2},
         {"@ step 1 of 6: link (swb-sp), attempt 2 of 2"},
         R"({"event": "step_attempt_began", "step": 1, "steps": 6, "name": "link", )"
         R"("command": "swb-sp", "attempt": 2, "attempts": 2})"},
        // A group's tries run on: the step's own count is open.
        {StepAttemptBegan{.step = 3,
                          .steps = 6,
                          .name = "per-mid",
                          .command = "per --channel 2440 --cycles 10",
                          .attempt = 4,
                          .attempts = std::nullopt},
         {"@ step 3 of 6: per-mid (per --channel 2440 --cycles 10), attempt 4"},
         R"({"event": "step_attempt_began", "step": 3, "steps": 6, "name": "per-mid", )"
         R"("command": "per --channel 2440 --cycles 10", "attempt": 4, "attempts": null})"},
        {StepJudged{
             .step = 6, .name = "carrier", .verdict = StepVerdict::Pass, .why = "", .limits = ""},
         {"@ step carrier: pass"},
         R"({"event": "step_judged", "step": 6, "name": "carrier", "verdict": "pass", )"
         R"("why": "", "limits": ""})"},
        {StepJudged{.step = 2,
                    .name = "id",
                    .verdict = StepVerdict::Pass,
                    .why = "",
                    .limits = "ID read back as written"},
         {"@ step id: pass (ID read back as written)"},
         R"({"event": "step_judged", "step": 2, "name": "id", "verdict": "pass", )"
         R"("why": "", "limits": "ID read back as written"})"},
        {StepJudged{.step = 3,
                    .name = "per-mid",
                    .verdict = StepVerdict::Fail,
                    .why = "PER 0.2982 at 2440 MHz above 0.05",
                    .limits = "PER at most 0.05, marginal above 0.03"},
         {"@ step per-mid: fail, PER 0.2982 at 2440 MHz above 0.05 (PER at most 0.05, marginal "
          "above 0.03)"},
         R"({"event": "step_judged", "step": 3, "name": "per-mid", "verdict": "fail", )"
         R"("why": "PER 0.2982 at 2440 MHz above 0.05", )"
         R"("limits": "PER at most 0.05, marginal above 0.03"})"},
        {StepJudged{.step = 1,
                    .name = "link",
                    .verdict = StepVerdict::Error,
                    .why = "no DUT on the single-wire bus",
                    .limits = ""},
         {"@ step link: error, no DUT on the single-wire bus"},
         R"({"event": "step_judged", "step": 1, "name": "link", "verdict": "error", )"
         R"("why": "no DUT on the single-wire bus", "limits": ""})"},
        {StepJudged{.step = 4,
                    .name = "edge",
                    .verdict = StepVerdict::Marginal,
                    .why = "PER 0.04 at 2402 MHz above the marginal 0.03",
                    .limits = ""},
         {"@ step edge: marginal, PER 0.04 at 2402 MHz above the marginal 0.03"},
         R"({"event": "step_judged", "step": 4, "name": "edge", "verdict": "marginal", )"
         R"("why": "PER 0.04 at 2402 MHz above the marginal 0.03", "limits": ""})"},
        {GroupRepeated{.group = "radio", .attempt = 1, .attempts = 2},
         {"@ group radio: attempt 1 of 2 did not pass; again"},
         R"({"event": "group_repeated", "group": "radio", "attempt": 1, "attempts": 2})"},
        {PlanEnded{.verdict = StepVerdict::Pass, .steps = {.pass = 6}},
         {"@ plan verdict: PASS", "@ plan steps: 6 pass, 0 marginal, 0 fail, 0 error, 0 not run"},
         R"({"event": "plan_ended", "verdict": "pass", "pass": 6, "marginal": 0, "fail": 0, )"
         R"("error": 0, "not_run": 0})"},
        {PlanEnded{.verdict = StepVerdict::Error,
                   .steps = {.pass = 1, .marginal = 0, .fail = 0, .error = 1, .notRun = 1}},
         {"@ plan verdict: bench error — not the board's fault",
          "@ plan steps: 1 pass, 0 marginal, 0 fail, 1 error, 1 not run"},
         R"({"event": "plan_ended", "verdict": "error", "pass": 1, "marginal": 0, "fail": 0, )"
         R"("error": 1, "not_run": 1})"},
        {PlanEnded{.verdict = std::nullopt,
                   .steps = {.pass = 0, .marginal = 1, .fail = 2, .error = 0, .notRun = 3}},
         {"@ plan verdict: interrupted",
          "@ plan steps: 0 pass, 1 marginal, 2 fail, 0 error, 3 not run"},
         R"({"event": "plan_ended", "verdict": null, "pass": 0, "marginal": 1, "fail": 2, )"
         R"("error": 0, "not_run": 3})"},
        // Texts as the plan file gives them: escaped in JSON, and UTF-8 whatever they came in.
        {PlanBegan{.plan = "say \"hi\"\\\t",
                   .serial = "J\xfcrgen-1",
                   .operatorName = "\xc3\xa5sa",
                   .steps = 1},
         {"@ plan say \"hi\"\\\t: serial J\xfcrgen-1, operator \xc3\xa5sa, 1 steps"},
         R"({"event": "plan_began", "plan": "say \"hi\"\\\t", "serial": "J)"
         "\xc3\xbc"
         R"(rgen-1", "operator": ")"
         "\xc3\xa5"
         R"(sa", "steps": 1})"},
    };
    for (const Case &c : cases) {
        // The cases have no names, so the JSON text tells which one failed.
        SCOPED_TRACE(c.json);
        // A new log for each case; a shared one would still hold the lines of the cases before it.
        log::LineLog log;
        WritePlanLog(log, c.event);
        // The whole list is compared, so a line too many fails as surely as a missing one.
        EXPECT_EQ(log.Lines(), c.lines);
        // Exactly one line end follows the object. Line ends and tabs inside texts have to be
        // escaped for a reader that takes one event per line; the last case shows this with a tab
        // in the plan's name.
        EXPECT_EQ(PlanEventJsonLine(c.event), c.json + "\n");
    }
}

} // namespace
} // namespace kestran::plan
