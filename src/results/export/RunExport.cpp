/*
 * Turns one stored run into CSV, JSON or JUnit text, with the context's kind choosing the path.
 * CSV and the PER and RX sweep JSON hand what PerResultOf or RxResultOf makes of the record to the
 * campaign's table and document writers, and add the plan's columns or the record's members. JUnit
 * first builds a list of test cases, then writes the suite from it. The functions only read the
 * run and share no state. A run without an ending can be exported too: its result reads "running",
 * and JUnit takes it as not passed.
 */
#include "results/export/RunExport.h"

#include "campaign/CsvTables.h"
#include "campaign/ResultsJson.h"
#include "platform/TextEncoding.h"
#include "results/PlanColumns.h"
#include "results/store/RunQueries.h"

#include <map>

namespace kestran::results {

namespace {

// The two kinds share the JSON document and the JUnit cases. Only the CSV table differs: cycles
// for "per", points for "per-sweep".
bool IsPer(const StoredRun &run) {
    return run.context.kind == "per" || run.context.kind == "per-sweep";
}

// A plan's run: each row goes on with the board's serial, the step and the attempt, so that
// the tables of many boards can be read as one.
std::string Lines(std::string_view header, const std::vector<std::string> &rows,
                  const std::optional<PlanTrace> &plan) {
    // Built once, as it is the same for each row. Attempt 2 ends it with ",2"; attempt 0, the
    // plan's own run, leaves the field empty but keeps its comma, so that the row still matches
    // the three columns added to the header.
    std::string more;
    if (plan)
        more = "," + campaign::CsvField(plan->serial) + "," + campaign::CsvField(plan->step) + "," +
               (plan->attempt == 0 ? std::string() : std::to_string(plan->attempt));
    std::string text(header);
    text += plan ? ",serial,step,attempt\n" : "\n";
    for (const std::string &row : rows)
        text += row + more + '\n';
    return text;
}

void PlanMembers(campaign::JsonWriter &json, const PlanTrace &plan,
                 const std::optional<plan::StepVerdict> &verdict) {
    // PlanTrace marks a text that was not given by leaving it empty; the document says null
    // instead, so that a reader need not know that rule.
    const auto unless = [](const std::string &text) {
        return text.empty() ? std::nullopt : std::optional(text);
    };
    json.Key("plan").BeginObject();
    json.Key("serial").String(plan.serial);
    json.Key("plan").String(plan.plan);
    json.Key("plan_file").String(plan.planFile);
    json.Key("plan_sha256").String(plan.planSha256);
    json.Key("limits_sha256").StringOrNull(plan.limitsSha256);
    json.Key("plan_run").StringOrNull(unless(plan.planRun));
    json.Key("step").StringOrNull(unless(plan.step));
    // Attempts count from 1, so 0 stands for the plan's own run and becomes null.
    json.Key("attempt").IntegerOrNull(plan.attempt == 0 ? std::nullopt
                                                        : std::optional(plan.attempt));
    json.Key("limits").StringOrNull(unless(plan.limits));
    json.Key("step_verdict").StringOrNull(StepVerdictText(verdict));
    json.EndObject();
}

// Writes members only, and neither opens nor closes the object around them. That lets ExportJson
// use it both for its own object and as the callback that adds to a campaign document.
void RecordMembers(campaign::JsonWriter &json, const StoredRun &run) {
    const RunContext &context = run.context;
    json.Key("run").Integer(run.id);
    json.Key("uuid").String(context.uuid);
    json.Key("command").String(context.command);
    json.Key("station").String(context.station);
    json.Key("operator").String(context.operatorName);
    json.Key("profile_sha256").StringOrNull(context.profileSha256);
    json.Key("boards").String(context.boards);
    const std::optional<RunEnding> &ending = run.ending;
    // A run that has no ending yet keeps these members: "ended", "why" and "exit_status" are null
    // and "result" is "running".
    json.Key("ended").StringOrNull(ending ? std::optional(campaign::IsoTime(ending->ended))
                                          : std::nullopt);
    json.Key("result").String(ending ? OutcomeName(ending->outcome) : "running");
    json.Key("why").StringOrNull(ending && !ending->why.empty() ? std::optional(ending->why)
                                                                : std::nullopt);
    json.Key("exit_status")
        .IntegerOrNull(ending ? std::optional(ending->exitStatus) : std::nullopt);
    // Unlike the members above, "plan", "id_burn" and "link_check" are left out altogether when
    // the run has none.
    if (context.plan)
        PlanMembers(json, *context.plan, ending ? ending->stepVerdict : std::nullopt);
    if (run.idBurn) {
        json.Key("id_burn").BeginObject(true);
        json.Key("board").String(run.idBurn->board);
        json.Key("written").String(run.idBurn->written);
        json.Key("read_back").String(run.idBurn->readBack);
        json.EndObject();
    }
    if (run.linkCheck)
        json.Key("link_check").String(*run.linkCheck);
    json.Key("log").BeginArray();
    for (const std::string &line : run.log)
        json.String(line);
    json.EndArray();
}

// `text` in an attribute or an element: UTF-8 whatever the record holds (a byte that is not is
// read as Windows-1252), and '?' for the characters XML 1.0 does not allow (control characters,
// U+FFFE, U+FFFF) and for a carriage return, which a reader would take for a line feed; tab and
// line feed stay.
std::string Xml(std::string_view text) {
    // Converted before anything is escaped, as the tests below for U+FFFE and U+FFFF compare UTF-8
    // bytes.
    const std::string utf8 = platform::Utf8FromWindows1252(text);
    std::string escaped;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        switch (c) {
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '&':
            escaped += "&amp;";
            break;
        // The attributes here are written in double quotes, so a single quote needs no escape.
        case '"':
            escaped += "&quot;";
            break;
        default:
            if (utf8.compare(i, 3, "\xEF\xBF\xBE") == 0 ||
                utf8.compare(i, 3, "\xEF\xBF\xBF") == 0) {
                escaped += '?';
                // The character takes three bytes: two are skipped here and the third by the
                // loop's own step, so that one '?' replaces all of it.
                i += 2;
            } else {
                // The cast matters where char is signed: the bytes of a multi-byte character would
                // be negative there, compare below 0x20 and each turn into '?'.
                escaped += static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t' ? '?' : c;
            }
        }
    }
    return escaped;
}

// A case without a failure has passed, and its element is then ignored. The element is a view that
// also serves as the key of ExportJUnit's counts, so it has to point at text that outlives the
// case, such as a literal.
struct TestCase {
    std::string name;
    double seconds = 0;
    std::optional<std::string> failure = std::nullopt; // its message
    // What holds it: "failure", "error" (a bench's fault, a plan's step judged "error"), or
    // "skipped" (interrupted).
    std::string_view element = "failure";
};

// What a case's name gives as its limit: the plan's limits for the attempt, else --max-per.
std::optional<std::string> LimitText(const StoredRun &run) {
    // Text for the case's name only: PerCases judges a point by maxPer, even when the name shows
    // the plan's limits.
    if (run.context.plan && !run.context.plan->limits.empty())
        return run.context.plan->limits;
    return run.context.maxPer ? std::optional(campaign::PerText(*run.context.maxPer, '.'))
                              : std::nullopt;
}

// An unknown part becomes "-", so that the three places stay recognisable: a setting with only its
// channel known reads "2440 MHz - -".
std::string SettingName(const per::PerSetting &setting) {
    std::string name = setting.channelMhz ? std::to_string(*setting.channelMhz) + " MHz" : "-";
    name += " " + (setting.power ? setting.power->name : std::string("-"));
    return name + " " + (setting.mode ? setting.mode->name : std::string("-"));
}

std::vector<TestCase> PerCases(const StoredRun &run) {
    const std::optional<double> limit = run.context.maxPer;
    std::vector<TestCase> cases;
    for (const campaign::PerPointResult &point : run.perPoints) {
        // Dividing by 1000.0 keeps the fraction: 1500 ms gives 1.5 s.
        TestCase test{.name = SettingName(point.setting),
                      .seconds = point.summary.durationMs / 1000.0};
        const campaign::PerSummary &summary = point.summary;
        const std::string per =
            summary.per ? campaign::PerText(summary.per->overall, '.') : std::string("none");
        test.name += ": PER " + per;
        if (const std::optional<std::string> text = LimitText(run))
            test.name += ", limit " + *text;
        // Without maxPer no point fails here, and the run's own ending decides in CasesOf. A point
        // that does not pass and has no PER figure gets a message that says so, as there is no
        // number to set against the limit.
        if (limit && campaign::Judge(summary, *limit) != campaign::Verdict::Pass)
            test.failure = summary.per ? "PER " + per + " above " + campaign::PerText(*limit, '.')
                                       : "no complete cycle: no PER figure";
        cases.push_back(test);
    }
    return cases;
}

std::vector<TestCase> RxCases(const StoredRun &run) {
    std::vector<TestCase> cases;
    for (const campaign::RxPoint &point : run.rxPoints) {
        // No duration is set, so the case's time stays 0. A point that fails keeps the bare
        // channel as its name, and the reason goes into the failure.
        TestCase test{.name = std::to_string(point.channelMhz) + " MHz"};
        // A point that passed took both readings.
        if (point.outcome.Ok() && point.rxCount && point.rssiDbm)
            test.name += ": RX count " + std::to_string(*point.rxCount) + ", RSSI " +
                         std::to_string(*point.rssiDbm) + " dBm";
        else
            test.failure = std::string(link::FailureText(point.outcome.Why()));
        cases.push_back(test);
    }
    return cases;
}

// A plan's run passed when its verdict against the plan's limits did (a marginal one too).
bool Passed(const RunEnding &ending) {
    // The step's verdict takes precedence over the outcome: a run that ended as Passed still
    // counts as not passed when its verdict is neither Pass nor Marginal.
    if (ending.stepVerdict)
        return *ending.stepVerdict == plan::StepVerdict::Pass ||
               *ending.stepVerdict == plan::StepVerdict::Marginal;
    return ending.outcome == RunOutcome::Passed;
}

// Called for a run that did not pass. The recorded reason comes first; the verdict's name stands
// in only when that reason is empty.
std::string WhyNotPassed(const StoredRun &run) {
    if (!run.ending)
        return std::string(kEndNotRecorded);
    if (run.ending->why.empty() && run.ending->stepVerdict)
        return "verdict " + std::string(plan::VerdictName(*run.ending->stepVerdict));
    return run.ending->why;
}

// Builds the cases in steps that depend on their order: the points' cases, or one for the command;
// then the plan's limits and step in the names; last, the run's own end, put on the final case.
std::vector<TestCase> CasesOf(const StoredRun &run) {
    std::vector<TestCase> cases = IsPer(run)                       ? PerCases(run)
                                  : run.context.kind == "rx-sweep" ? RxCases(run)
                                                                   : std::vector<TestCase>{};
    const std::optional<PlanTrace> &plan = run.context.plan;
    // Reached by commands that have no points, and also by a PER run or sweep that stopped before
    // its first point was recorded. The time is then the whole run's, from start to end, or 0
    // while it has no ending.
    if (cases.empty()) {
        TestCase test{.name = run.context.command};
        if (plan && !plan->limits.empty())
            test.name += ", limit " + plan->limits;
        if (run.ending)
            test.seconds =
                std::chrono::duration<double>(run.ending->ended - run.context.started).count();
        cases.push_back(test);
    } else if (plan && !plan->limits.empty() && !IsPer(run)) {
        // PER cases are left out because LimitText has already put the limits in their names;
        // adding them here would show them twice.
        for (TestCase &test : cases)
            test.name += ", limit " + plan->limits;
    }
    // The step goes in front, so that attempts at the same setting keep different names: "sweep
    // attempt 2: 2440 MHz...". The plan's own run has no step and keeps its name.
    if (plan && !plan->step.empty())
        for (TestCase &test : cases)
            test.name = StepText(plan->step, plan->attempt) + ": " + test.name;
    // What ended the run early, or failed it besides its points, is the last case's.
    TestCase &last = cases.back();
    // back() is valid because an empty list was given a case above. A last case that has already
    // failed keeps its own message.
    if (!(run.ending && Passed(*run.ending)) && !last.failure) {
        last.failure = WhyNotPassed(run);
        // Tested before the verdict, so an interrupted run is "skipped" even if its step was
        // judged "error". A failed write matches neither branch and stays a "failure".
        if (!run.ending || run.ending->outcome == RunOutcome::Interrupted)
            last.element = "skipped";
        else if (run.ending->stepVerdict == plan::StepVerdict::Error)
            last.element = "error";
    }
    return cases;
}

} // namespace

std::string StepText(const std::string &step, uint32_t attempt) {
    // An empty step means the plan's own run, whose attempt is not shown. Otherwise step "sweep"
    // and attempt 2 give "sweep attempt 2".
    return step.empty() ? "plan's own run" : step + " attempt " + std::to_string(attempt);
}

std::string ExportCsv(const StoredRun &run) {
    const std::optional<PlanTrace> &plan = run.context.plan;
    if (run.context.kind == "per")
        return Lines(campaign::kPerCycleHeader, campaign::PerCycleRows(PerResultOf(run)), plan);
    if (run.context.kind == "per-sweep")
        return Lines(campaign::kPerPointHeader, campaign::PerPointRows(PerResultOf(run)), plan);
    if (run.context.kind == "rx-sweep")
        return Lines(campaign::kRxPointHeader, campaign::RxPointRows(RxResultOf(run)), plan);
    // The message names the run and its kind, as in "run 12 (carrier) has no table", and points to
    // the two forms that take every kind.
    throw ExportError("run " + std::to_string(run.id) + " (" + run.context.kind +
                      ") has no table: export it as json or junit");
}

std::string ExportJson(const StoredRun &run) {
    // Passed on as a callback, so that the record's members land inside the campaign's document
    // instead of after its closing brace.
    const auto extra = [&run](campaign::JsonWriter &json) { RecordMembers(json, run); };
    if (IsPer(run))
        return campaign::PerJson(PerResultOf(run),
                                 run.context.kind == "per" ? campaign::PerKind::Run
                                                           : campaign::PerKind::Sweep,
                                 run.context.maxPer, extra);
    if (run.context.kind == "rx-sweep")
        return campaign::RxSweepJson(RxResultOf(run), extra);
    // The other kinds have no campaign document, so the object is opened and closed here, with the
    // members that identify the run written before the record's.
    campaign::JsonWriter json;
    json.BeginObject();
    json.Key("kind").String(run.context.kind);
    json.Key("profile").String(run.context.profile);
    json.Key("adapter").String(run.context.adapter);
    json.Key("version").String(run.context.version);
    json.Key("started").String(campaign::IsoTime(run.context.started));
    RecordMembers(json, run);
    json.EndObject();
    return json.Text();
}

std::string ExportJUnit(const StoredRun &run) {
    // The cases come first because the suite's opening tag already needs their counts.
    const std::vector<TestCase> cases = CasesOf(run);
    std::map<std::string_view, size_t> counts;
    for (const TestCase &test : cases)
        counts[test.failure ? test.element : "passed"] += 1;
    const RunContext &context = run.context;
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // Indexing the map gives 0 for an element that no case has. Three cases with one failure give
    // tests="3" failures="1" errors="0" skipped="0"; the "passed" count is not written.
    xml += "<testsuites>\n  <testsuite name=\"" + Xml(context.kind) + "\" tests=\"" +
           std::to_string(cases.size()) + "\" failures=\"" + std::to_string(counts["failure"]) +
           "\" errors=\"" + std::to_string(counts["error"]) + "\" skipped=\"" +
           std::to_string(counts["skipped"]) + "\" timestamp=\"" +
           campaign::IsoTime(context.started) + "\" hostname=\"" + Xml(context.station) +
           "\">\n    <properties>\n";
    std::vector<std::pair<std::string, std::string>> properties = {
        {"run", std::to_string(run.id)},
        {"uuid", context.uuid},
        {"command", context.command},
        {"adapter", context.adapter},
        {"version", context.version},
        {"station", context.station},
        {"operator", context.operatorName},
        {"profile", context.profile},
        {"profile_sha256", context.profileSha256.value_or("")},
        {"result", run.ending ? std::string(OutcomeName(run.ending->outcome)) : "running"}};
    if (context.plan) {
        const std::vector<ColumnText> values = PlanValues(context.plan);
        const std::vector<std::string> names = PlanColumnNames();
        // Names and values are paired by position, so PlanValues has to give a value for each name
        // of PlanColumnNames, in the same order. One that is missing becomes an empty property.
        for (size_t i = 0; i < names.size(); ++i)
            properties.emplace_back(names[i], values[i].value_or(""));
        properties.emplace_back(
            "step_verdict",
            StepVerdictText(run.ending ? run.ending->stepVerdict : std::nullopt).value_or(""));
    }
    // Only the values are escaped. The names are the literals above and the plan's column names,
    // which therefore have to be fit for an attribute as they are.
    for (const auto &[name, value] : properties)
        xml += "      <property name=\"" + name + "\" value=\"" + Xml(value) + "\"/>\n";
    xml += "    </properties>\n";
    for (const TestCase &test : cases) {
        xml += "    <testcase classname=\"kestran." + Xml(context.kind) + "\" name=\"" +
               Xml(test.name) + "\" time=\"" + campaign::ExactNumber(test.seconds) + "\"";
        // A case that passed is closed at once; the others hold one element, named by the case,
        // with the reason as its message.
        if (!test.failure) {
            xml += "/>\n";
            continue;
        }
        xml += ">\n      <" + std::string(test.element) + " message=\"" + Xml(*test.failure) +
               "\"/>\n    </testcase>\n";
    }
    // Each line is escaped and gets its line break back, so the log reads as it was recorded. It
    // belongs to the whole suite, not to a single case.
    std::string log;
    for (const std::string &line : run.log)
        log += Xml(line) + "\n";
    xml += "    <system-out>" + log + "</system-out>\n  </testsuite>\n</testsuites>\n";
    return xml;
}

} // namespace kestran::results
