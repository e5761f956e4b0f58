/*
 * Turns one line of JSON into a typed plan event, chosen by its "event" text. The fields are read
 * leniently, a missing text as empty and a missing number as 0, while a line that is no object, an
 * unknown kind or an unknown verdict gives no event at all.
 */
#include "app/station/PlanEventReader.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace kestran::app {

namespace {

// Holds a reference, so the object must outlive it; ReadPlanEvent keeps both as locals, the object
// first.
struct Fields {
    const QJsonObject &object;

    std::string Text(const char *name) const {
        return object.value(QLatin1String(name)).toString().toStdString();
    }
    // A value that is absent or no whole number reads as 0: "steps": "6" gives 0, "steps": 6 gives
    // 6.
    template <typename Count> Count Number(const char *name) const {
        return static_cast<Count>(object.value(QLatin1String(name)).toInteger());
    }
    std::optional<plan::StepVerdict> Verdict() const { return plan::VerdictNamed(Text("verdict")); }
};

} // namespace

std::optional<plan::PlanEvent> ReadPlanEvent(const QByteArray &line) {
    const QJsonDocument document = QJsonDocument::fromJson(line);
    // Text that does not parse gives a null document, which fails this test as an array does.
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const Fields fields{object};
    const std::string kind = fields.Text("event");
    if (kind == "plan_began")
        return plan::PlanBegan{.plan = fields.Text("plan"),
                               .serial = fields.Text("serial"),
                               .operatorName = fields.Text("operator"),
                               .steps = fields.Number<size_t>("steps")};
    if (kind == "step_attempt_began") {
        // Null is told apart before the conversion, since toInteger would make it 0: null gives no
        // attempt count, 3 gives 3.
        const QJsonValue attempts = object.value(QLatin1String("attempts"));
        return plan::StepAttemptBegan{
            .step = fields.Number<size_t>("step"),
            .steps = fields.Number<size_t>("steps"),
            .name = fields.Text("name"),
            .command = fields.Text("command"),
            .attempt = fields.Number<uint32_t>("attempt"),
            .attempts = attempts.isNull()
                            ? std::nullopt
                            : std::optional(static_cast<uint32_t>(attempts.toInteger()))};
    }
    if (kind == "step_judged") {
        const std::optional<plan::StepVerdict> verdict = fields.Verdict();
        // A judged step must have a verdict, so an unknown one drops the whole event.
        if (!verdict)
            return std::nullopt;
        return plan::StepJudged{.step = fields.Number<size_t>("step"),
                                .name = fields.Text("name"),
                                .verdict = *verdict,
                                .why = fields.Text("why"),
                                .limits = fields.Text("limits")};
    }
    if (kind == "group_repeated")
        return plan::GroupRepeated{.group = fields.Text("group"),
                                   .attempt = fields.Number<uint32_t>("attempt"),
                                   .attempts = fields.Number<uint32_t>("attempts")};
    if (kind == "plan_ended") {
        const std::optional<plan::StepVerdict> verdict = fields.Verdict();
        // An ended plan may have no verdict, but it must say so with an explicit null. An absent
        // key is undefined in Qt's JSON, not null, and drops the event as an unknown word does.
        if (!verdict && !object.value(QLatin1String("verdict")).isNull())
            return std::nullopt;
        return plan::PlanEnded{.verdict = verdict,
                               .steps = {.pass = fields.Number<size_t>("pass"),
                                         .marginal = fields.Number<size_t>("marginal"),
                                         .fail = fields.Number<size_t>("fail"),
                                         .error = fields.Number<size_t>("error"),
                                         .notRun = fields.Number<size_t>("not_run")}};
    }
    return std::nullopt;
}

} // namespace kestran::app
