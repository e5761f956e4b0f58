/*
 * Reads a plan file into a Plan and combines a step's own limits with those of a limits file.
 * ReadPlan goes through the sections once, gathering steps in file order and groups in a list of
 * their own; PlaceGroups then ties the two together by name, which can only be done when all
 * sections are read. The Step...Limit functions come into play later, when a finished step meets
 * the limits for its setting.
 */
#include "plan/PlanFile.h"

#include "plan/PlanFileError.h"
#include "plan/StrictIni.h"

#include <algorithm>
#include <cmath>

namespace kestran::plan {

namespace {

// Holds the readings that [step] and [group] sections share: the name, the attempts and what to do
// on a failure.
struct StepReader : SectionReader {
    uint32_t Attempts() const {
        const std::optional<double> attempts = Number("attempts", 1, kMaxAttempts);
        // Number bounds the value but takes fractions, so 2.5 is refused here rather than cut to 2
        // by the cast. Without the key there is one attempt.
        if (attempts && std::floor(*attempts) != *attempts)
            Refuse(section.Find("attempts")->line, "attempts is a whole number");
        return attempts ? static_cast<uint32_t>(*attempts) : 1;
    }
    OnFail OnFailure() const {
        const IniEntry *entry = section.Find("on-fail");
        if (entry == nullptr || entry->value == "stop")
            return OnFail::Stop;
        if (entry->value == "continue")
            return OnFail::Continue;
        Refuse(entry->line, "on-fail is stop or continue, not '" + entry->value + "'");
    }
    const std::string &Name() const {
        // Exactly two words, the kind and the name. A name with a blank would arrive as three and
        // is refused.
        if (section.words.size() != 2)
            Refuse(section.line, "[" + section.words.front() + " NAME]: one name, no blanks");
        return section.words[1];
    }
};

// Reads what a step says by itself; whether its group exists is left to PlaceGroups.
PlanStep ReadStep(const StepReader &reader) {
    reader.OnlyKeys({"run", "attempts", "on-fail", "group", "hold-s", "per-max", "per-marginal",
                     "rssi-min", "rssi-max", "rx-count-min", "id-verify"});
    PlanStep step;
    step.name = reader.Name();
    step.line = reader.section.line;
    const IniEntry *run = reader.section.Find("run");
    if (run == nullptr || run->value.empty())
        reader.Refuse(reader.section.line, "[step " + step.name + "] has no run = COMMAND");
    step.run = run->value;
    step.attempts = reader.Attempts();
    step.onFail = reader.OnFailure();
    if (const IniEntry *group = reader.section.Find("group"))
        step.group = group->value;
    // Seconds become whole milliseconds, rounded to the nearest rather than cut: 2.5 gives 2500
    // and 0.0004 gives 0. A missing key means no hold.
    step.holdMs = static_cast<uint32_t>(
        std::lround(reader.Number("hold-s", 0, kMaxHoldSeconds).value_or(0) * 1000));
    step.per = {reader.Number("per-max", 0, 1), reader.Number("per-marginal", 0, 1)};
    step.rssi = {reader.Number("rssi-min", -200, 100), reader.Number("rssi-max", -200, 100)};
    step.rxCount = {reader.Number("rx-count-min", 0, 1e9)};
    step.idVerify = reader.YesNo("id-verify");
    // Compared when the step sets both; the entry looked up for its line is there, since marginal
    // has a value. A figure set alone is paired with the limits file's in StepPerLimit.
    if (step.per.max && step.per.marginal && *step.per.marginal >= *step.per.max)
        reader.Refuse(reader.section.Find("per-marginal")->line,
                      "per-marginal " + FigureText(*step.per.marginal) + " is not below per-max " +
                          FigureText(*step.per.max));
    if (step.rssi.minDbm && step.rssi.maxDbm && *step.rssi.minDbm > *step.rssi.maxDbm)
        reader.Refuse(reader.section.Find("rssi-min")->line,
                      "rssi-min " + FigureText(*step.rssi.minDbm) + " is above rssi-max " +
                          FigureText(*step.rssi.maxDbm));
    return step;
}

// A group with the line of its header, which is needed for messages until the groups are placed
// and is dropped afterwards.
struct GroupSection {
    PlanGroup group;
    int line = 0;
};

// Puts each group at its steps, which must follow one another.
void PlaceGroups(Plan &plan, std::vector<GroupSection> &groups, const std::string &file) {
    for (GroupSection &section : groups) {
        PlanGroup &group = section.group;
        const auto in = [&](const PlanStep &step) { return step.group == group.name; };
        const auto first = std::find_if(plan.steps.begin(), plan.steps.end(), in);
        if (first == plan.steps.end())
            throw PlanFileError(file, section.line, "group " + group.name + " has no step");
        // The steps from first up to end are the group's unbroken run; a member found after end
        // means that another step stands between. With steps a, g1, g2, b and both g's in the
        // group, first is 1 and count is 2; a further member after b would be refused at its own
        // line.
        const auto end = std::find_if_not(first, plan.steps.end(), in);
        const auto later = std::find_if(end, plan.steps.end(), in);
        if (later != plan.steps.end())
            throw PlanFileError(file, later->line,
                                "step " + later->name + " of group " + group.name +
                                    " does not follow the group's other steps");
        group.first = static_cast<size_t>(first - plan.steps.begin());
        group.count = static_cast<size_t>(end - first);
    }
    // The reverse check: a step may leave its group empty, but a group it names has to have a
    // section. That section may stand after the step.
    for (const PlanStep &step : plan.steps)
        if (!step.group.empty() &&
            std::none_of(groups.begin(), groups.end(), [&](const GroupSection &section) {
                return section.group.name == step.group;
            }))
            throw PlanFileError(file, step.line,
                                "step " + step.name + " names group " + step.group +
                                    ", which has no [group " + step.group + "] section");
    // Sections may come in another order than their steps, so the groups are put in the order of
    // their first steps. Two groups cannot share a first step, as a step names one group at most.
    std::sort(groups.begin(), groups.end(), [](const GroupSection &a, const GroupSection &b) {
        return a.group.first < b.group.first;
    });
    // Moves the groups out, so the list passed in is of no use afterwards.
    for (GroupSection &section : groups)
        plan.groups.push_back(std::move(section.group));
}

} // namespace

Plan ReadPlan(std::string_view text, const std::string &file) {
    Plan plan;
    bool header = false;
    std::vector<GroupSection> groups;
    for (const IniSection &section : ReadStrictIni(text, file)) {
        const StepReader reader{{file, section}};
        const std::string &kind = section.words.front();
        if (kind == "plan") {
            // The [plan] section may be left out, in which case the plan keeps its default values,
            // but it cannot be given twice.
            if (header || section.words.size() > 1)
                reader.Refuse(section.line, "one [plan] section, without a name after it");
            header = true;
            reader.OnlyKeys({"name", "limits", "marginal"});
            if (const IniEntry *name = section.Find("name"))
                plan.name = name->value;
            if (const IniEntry *limits = section.Find("limits"))
                plan.limitsFile = limits->value;
            if (const IniEntry *marginal = section.Find("marginal")) {
                if (marginal->value != "pass" && marginal->value != "fail")
                    reader.Refuse(marginal->line,
                                  "marginal is pass or fail, not '" + marginal->value + "'");
                plan.marginalPasses = marginal->value == "pass";
            }
        } else if (kind == "step") {
            PlanStep step = ReadStep(reader);
            // Names have to be unique among steps, and the message points to the line of the
            // earlier one. A group may have the same name as a step, since groups are compared
            // only with groups.
            for (const PlanStep &before : plan.steps)
                if (before.name == step.name)
                    reader.Refuse(section.line, "a second step named " + step.name + " (line " +
                                                    std::to_string(before.line) + ")");
            plan.steps.push_back(std::move(step));
        } else if (kind == "group") {
            reader.OnlyKeys({"attempts", "on-fail"});
            // The group's place, first and count, is filled in by PlaceGroups.
            PlanGroup group{reader.Name(), reader.Attempts(), reader.OnFailure()};
            for (const GroupSection &before : groups)
                if (before.group.name == group.name)
                    reader.Refuse(section.line, "a second group named " + group.name);
            groups.push_back({std::move(group), section.line});
        } else {
            reader.Refuse(section.line, "unknown section [" + kind + "] (plan, group, step)");
        }
    }
    if (plan.steps.empty())
        throw PlanFileError(file, 0, "no [step NAME] section: nothing to run");
    PlaceGroups(plan, groups, file);
    return plan;
}

// Each figure is chosen by itself, the step's before the file's: a step with per-max 0.1 against a
// file's max 0.05 and marginal 0.03 gets max 0.1 and marginal 0.03.
PerLimit StepPerLimit(const PlanStep &step, const PerLimit &fromFile) {
    return {step.per.max ? step.per.max : fromFile.max,
            step.per.marginal ? step.per.marginal : fromFile.marginal};
}

// A step that sets only rssi-min still has the file's maximum, and a bound that neither sets stays
// open.
RssiLimit StepRssiLimit(const PlanStep &step, const RssiLimit &fromFile) {
    return {step.rssi.minDbm ? step.rssi.minDbm : fromFile.minDbm,
            step.rssi.maxDbm ? step.rssi.maxDbm : fromFile.maxDbm};
}

RxCountLimit StepRxCountLimit(const PlanStep &step, const RxCountLimit &fromFile) {
    return {step.rxCount.minPackets ? step.rxCount.minPackets : fromFile.minPackets};
}

} // namespace kestran::plan
