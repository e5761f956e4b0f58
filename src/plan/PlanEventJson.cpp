/*
 * Turns one plan event into one JSON object: PlanEventJsonLine opens the object, std::visit picks
 * the ObjectWriter overload for the kind of event held, and the object is closed before its text
 * is taken. The keys and verdict names are what reading programs go by, so changing one here
 * changes the format.
 */
#include "plan/PlanEventJson.h"

#include "campaign/Json.h"

namespace kestran::plan {

namespace {

// Needs an overload for each alternative of PlanEvent, or std::visit does not compile. The writer
// is held by reference, so what this short-lived visitor adds ends up in the caller's object.
struct ObjectWriter {
    campaign::JsonWriter &json;

    void Kind(std::string_view kind) const { json.Key("event").String(kind); }
    void Count(std::string_view name, size_t count) const {
        json.Key(name).Integer(static_cast<int64_t>(count));
    }

    void operator()(const PlanBegan &began) const {
        Kind("plan_began");
        json.Key("plan").String(began.plan);
        json.Key("serial").String(began.serial);
        json.Key("operator").String(began.operatorName);
        Count("steps", began.steps);
    }
    void operator()(const StepAttemptBegan &begun) const {
        Kind("step_attempt_began");
        Count("step", begun.step);
        Count("steps", begun.steps);
        json.Key("name").String(begun.name);
        json.Key("command").String(begun.command);
        Count("attempt", begun.attempt);
        // Null stands for a count that is not known, so the key is there in each such event.
        json.Key("attempts").IntegerOrNull(begun.attempts);
    }
    void operator()(const StepJudged &judged) const {
        Kind("step_judged");
        Count("step", judged.step);
        json.Key("name").String(judged.name);
        json.Key("verdict").String(VerdictName(judged.verdict));
        json.Key("why").String(judged.why);
        json.Key("limits").String(judged.limits);
    }
    void operator()(const GroupRepeated &group) const {
        Kind("group_repeated");
        json.Key("group").String(group.group);
        Count("attempt", group.attempt);
        Count("attempts", group.attempts);
    }
    void operator()(const PlanEnded &ended) const {
        Kind("plan_ended");
        // The key is written ahead of the choice, so both branches have to write exactly one
        // value.
        json.Key("verdict");
        if (ended.verdict)
            json.String(VerdictName(*ended.verdict));
        else
            json.Null();
        Count("pass", ended.steps.pass);
        Count("marginal", ended.steps.marginal);
        Count("fail", ended.steps.fail);
        Count("error", ended.steps.error);
        Count("not_run", ended.steps.notRun);
    }
};

} // namespace

std::string PlanEventJsonLine(const PlanEvent &event) {
    campaign::JsonWriter json;
    json.BeginObject(true);
    std::visit(ObjectWriter{json}, event);
    json.EndObject();
    return json.Text();
}

} // namespace kestran::plan
