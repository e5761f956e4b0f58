/*
 * Reads plan files from text into steps and groups, and checks the defaults, the limits a step
 * sets for itself, and the message for each kind of bad plan. The sample plan covers the good
 * path, and a table of short texts covers the refusals. A step's limits are later laid over those
 * of the limits file, key by key.
 */
#include "plan/PlanFile.h"
#include "plan/PlanFileError.h"

#include <gtest/gtest.h>

#include <string>

namespace kestran::plan {
namespace {

// The steps of group radio stand next to each other, as a group must. The rx step has a comment
// after its command, which must not become part of the command.
constexpr const char *kPlan = R"([plan]
name = KR2401 final test
limits = kr2401-limits.ini
marginal = pass

[step link]
run = set-channel 2440

[step id]
run = burn-id tx
attempts = 2
on-fail = continue
id-verify = yes

[group radio]
attempts = 3
on-fail = continue

[step per-low]
group = radio
run = per --channel 2402 --power 7dbm --cycles 20
per-max = 0.1

[step rx]
group = radio
run = rx-sweep --channels 2402:2480:39   # three channels
rssi-min = -80
rssi-max = -10
rx-count-min = 500

[step carrier]
run = carrier
hold-s = 2.5
)";

TEST(PlanFileTest, APlanReadsIntoItsStepsAndGroups) {
    const Plan plan = ReadPlan(kPlan, "final.plan");
    EXPECT_EQ(plan.name, "KR2401 final test");
    EXPECT_EQ(plan.limitsFile, "kr2401-limits.ini");
    EXPECT_TRUE(plan.marginalPasses);
    // The indexes below need five steps, so a wrong count ends the test here.
    ASSERT_EQ(plan.steps.size(), 5u);
    EXPECT_EQ(plan.steps[0].name, "link");
    // The link step gives neither attempts nor on-fail, so these two lines fix the defaults: one
    // attempt, and stop on failure.
    EXPECT_EQ(plan.steps[0].attempts, 1u);
    EXPECT_EQ(plan.steps[0].onFail, OnFail::Stop);
    EXPECT_EQ(plan.steps[1].attempts, 2u);
    EXPECT_EQ(plan.steps[1].onFail, OnFail::Continue);
    EXPECT_EQ(plan.steps[1].idVerify, true);
    EXPECT_EQ(plan.steps[2].run, "per --channel 2402 --power 7dbm --cycles 20");
    EXPECT_EQ(plan.steps[2].per.max, 0.1);
    // The '#' comment is gone, along with the blanks before it.
    EXPECT_EQ(plan.steps[3].run, "rx-sweep --channels 2402:2480:39");
    EXPECT_EQ(plan.steps[3].rssi.minDbm, -80);
    EXPECT_EQ(plan.steps[3].rxCount.minPackets, 500);
    // The file gives seconds and the step holds milliseconds: 2.5 becomes 2500.
    EXPECT_EQ(plan.steps[4].holdMs, 2500u);
    ASSERT_EQ(plan.groups.size(), 1u);
    EXPECT_EQ(plan.groups[0].name, "radio");
    EXPECT_EQ(plan.groups[0].attempts, 3u);
    // first is an index into steps, counted from zero: per-low is 2 and rx is 3, so the group
    // starts at 2 and has two steps.
    EXPECT_EQ(plan.groups[0].first, 2u);
    EXPECT_EQ(plan.groups[0].count, 2u);
}

// Limits are replaced one bound at a time: a step that sets max alone keeps the file's marginal,
// and one that sets maxDbm keeps the file's minDbm.
TEST(PlanFileTest, AStepsOwnLimitTakesThePlaceOfTheFilesAndNoOther) {
    PlanStep step;
    step.per.max = 0.1;
    const PerLimit limit = StepPerLimit(step, {0.05, 0.03});
    EXPECT_EQ(limit.max, 0.1);
    EXPECT_EQ(limit.marginal, 0.03);
    step.rssi.maxDbm = -10;
    EXPECT_EQ(StepRssiLimit(step, {-70, -20}).minDbm, -70);
    EXPECT_EQ(StepRssiLimit(step, {-70, -20}).maxDbm, -10);
}

TEST(PlanFileTest, ABadPlanIsRefusedWithItsLineAndReason) {
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"[plan]\nname = x\n", "p.plan: no [step NAME] section: nothing to run"},
        {"[step a]\n", "p.plan:1: [step a] has no run = COMMAND"},
        {"[step]\nrun = carrier\n", "p.plan:1: [step NAME]: one name, no blanks"},
        {"[step a b]\nrun = carrier\n", "p.plan:1: [step NAME]: one name, no blanks"},
        {"[step a]\nrun = carrier\n[step a]\nrun = tx\n",
         "p.plan:3: a second step named a (line 1)"},
        {"[step a]\nrun = carrier\nretries = 2\n", "p.plan:3: unknown key 'retries' in [step a]"},
        {"[step a]\nrun = carrier\nattempts = 0\n",
         "p.plan:3: key 'attempts': 0 is outside 1 to 100"},
        {"[step a]\nrun = carrier\nattempts = 1.5\n", "p.plan:3: attempts is a whole number"},
        {"[step a]\nrun = carrier\non-fail = retry\n",
         "p.plan:3: on-fail is stop or continue, not 'retry'"},
        {"[step a]\nrun = carrier\nhold-s = -1\n",
         "p.plan:3: key 'hold-s': -1 is outside 0 to 86400"},
        {"[step a]\nrun = per\nper-max = 0.02\nper-marginal = 0.05\n",
         "p.plan:4: per-marginal 0.05 is not below per-max 0.02"},
        {"[step a]\nrun = rx-sweep --channels 2402\nrssi-min = -10\nrssi-max = -80\n",
         "p.plan:3: rssi-min -10 is above rssi-max -80"},
        {"[step a]\nrun = carrier\ngroup = g\n",
         "p.plan:1: step a names group g, which has no [group g] section"},
        {"[group g]\n[step a]\nrun = carrier\n", "p.plan:1: group g has no step"},
        {"[group g]\n[step a]\nrun = carrier\ngroup = g\n[step b]\nrun = tx\n[step c]\nrun = rx\n"
         "group = g\n",
         "p.plan:7: step c of group g does not follow the group's other steps"},
        {"[plan]\nmarginal = maybe\n[step a]\nrun = carrier\n",
         "p.plan:2: marginal is pass or fail, not 'maybe'"},
        {"[plan]\n[plan]\n", "p.plan:2: one [plan] section, without a name after it"},
        {"[test a]\n", "p.plan:1: unknown section [test] (plan, group, step)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ReadPlan(c.text, "p.plan");
            // A plan that reads without an exception has to fail its case here, since the check of
            // the message sits in the catch block.
            ADD_FAILURE() << "read without error";
        } catch (const PlanFileError &error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

} // namespace
} // namespace kestran::plan
