/*
 * Renders one stored run as CSV, JSON or JUnit XML, choosing the layout by the run's kind. CSV and
 * the JSON of PER runs and RX sweeps come from the campaign writers, fed with results rebuilt from
 * the stored run; RecordMembers adds what only the record knows. JUnit first turns the run into a
 * list of test cases, since the totals stand ahead of the cases in the XML. A run without an
 * ending can be exported too, and reads "running" in JSON and in the JUnit properties.
 */
#include "results/RunExport.h"

#include "campaign/CsvTables.h"
#include "campaign/ResultsJson.h"
#include "results/RunQueries.h"

namespace kestran::results {

namespace {

bool IsPer(const StoredRun &run) {
    return run.context.kind == "per" || run.context.kind == "per-sweep";
}

std::string Lines(std::string_view header, const std::vector<std::string> &rows) {
    std::string text(header);
    text += '\n';
    for (const std::string &row : rows)
        text += row + '\n';
    return text;
}

// Writes into an object the caller has already opened and will close. While the run has no ending,
// "result" is "running" and "ended", "why" and "exit_status" are null, so these members are
// present either way; "id_burn" and "link_check" appear just for runs that have them.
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
    json.Key("ended").StringOrNull(ending ? std::optional(campaign::IsoTime(ending->ended))
                                          : std::nullopt);
    json.Key("result").String(ending ? OutcomeName(ending->outcome) : "running");
    // An ending with an empty reason gives null too, not an empty string.
    json.Key("why").StringOrNull(ending && !ending->why.empty() ? std::optional(ending->why)
                                                                : std::nullopt);
    json.Key("exit_status")
        .IntegerOrNull(ending ? std::optional(ending->exitStatus) : std::nullopt);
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

// Escapes for both element text and double-quoted attributes, byte by byte: "a<b" becomes
// "a&lt;b". Bytes from 0x80 up pass unchanged, so UTF-8 sequences stay whole.
std::string Xml(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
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
        case '"':
            escaped += "&quot;";
            break;
        // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative,
        // count as below 0x20 and turn into '?'. A carriage return does become '?'.
        default:
            // XML 1.0 has no place for other control characters.
            escaped += static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t' ? '?' : c;
        }
    }
    return escaped;
}

// A case without `failure` passed. `skipped` is set just together with `failure`, whose text then
// serves as the skip message.
struct TestCase {
    std::string name;
    double seconds = 0;
    std::optional<std::string> failure = std::nullopt; // its message
    bool skipped = false;
};

// A part the setting lacks shows as "-", so the places stay fixed: a setting with just channel
// 2440 reads "2440 MHz - -".
std::string SettingName(const per::PerSetting &setting) {
    std::string name = setting.channelMhz ? std::to_string(*setting.channelMhz) + " MHz" : "-";
    name += " " + (setting.power ? setting.power->name : std::string("-"));
    return name + " " + (setting.mode ? setting.mode->name : std::string("-"));
}

// One case per point, with its figure in the name so that passed points show it as well. Without a
// limit in the run's context no point is judged here, and none fails.
std::vector<TestCase> PerCases(const StoredRun &run) {
    const std::optional<double> limit = run.context.maxPer;
    std::vector<TestCase> cases;
    for (const campaign::PerPointResult &point : run.perPoints) {
        TestCase test{.name = SettingName(point.setting),
                      .seconds = point.summary.durationMs / 1000.0};
        const campaign::PerSummary &summary = point.summary;
        const std::string per =
            summary.per ? campaign::PerText(summary.per->overall, '.') : std::string("none");
        test.name += ": PER " + per;
        if (limit) {
            test.name += ", limit " + campaign::PerText(*limit, '.');
            // Anything but Pass fails the case, including a point without a PER figure, which gets
            // its own message because there is no number to compare.
            if (campaign::Judge(summary, *limit) != campaign::Verdict::Pass)
                test.failure = summary.per
                                   ? "PER " + per + " above " + campaign::PerText(*limit, '.')
                                   : "no complete cycle: no PER figure";
        }
        cases.push_back(test);
    }
    return cases;
}

std::vector<TestCase> RxCases(const StoredRun &run) {
    std::vector<TestCase> cases;
    for (const campaign::RxPoint &point : run.rxPoints) {
        // `seconds` keeps its 0 here, so RX points are exported with no duration.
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

// Returns at least one case, which is what makes cases.back() valid below. Points come from the
// run's kind; a run of another kind, or one that ended before its first point, gets a single case
// named after its command.
std::vector<TestCase> CasesOf(const StoredRun &run) {
    std::vector<TestCase> cases = IsPer(run)                       ? PerCases(run)
                                  : run.context.kind == "rx-sweep" ? RxCases(run)
                                                                   : std::vector<TestCase>{};
    const bool passed = run.ending && run.ending->outcome == RunOutcome::Passed;
    if (cases.empty()) {
        TestCase test{.name = run.context.command};
        // A run without an ending has no end time to subtract from, so its time stays 0.
        if (run.ending)
            test.seconds =
                std::chrono::duration<double>(run.ending->ended - run.context.started).count();
        cases.push_back(test);
    }
    // What ended the run early, or failed it besides its points, is the last case's.
    TestCase &last = cases.back();
    // A message the last point already has is kept, and the run's own reason is then not added.
    // Otherwise the last case takes that reason even if its point passed: a sweep interrupted
    // after a good point ends in a skipped case that still shows the point's figure.
    if (!passed && !last.failure) {
        last.failure = run.ending ? run.ending->why : std::string(kEndNotRecorded);
        last.skipped = !run.ending || run.ending->outcome == RunOutcome::Interrupted;
    }
    return cases;
}

} // namespace

// Each of these kinds has its own header and row layout. Other kinds have no table and throw
// ExportError, so a caller must be ready for that, while the JSON and JUnit exports accept any
// kind.
std::string ExportCsv(const StoredRun &run) {
    if (run.context.kind == "per")
        return Lines(campaign::kPerCycleHeader, campaign::PerCycleRows(PerResultOf(run)));
    if (run.context.kind == "per-sweep")
        return Lines(campaign::kPerPointHeader, campaign::PerPointRows(PerResultOf(run)));
    if (run.context.kind == "rx-sweep")
        return Lines(campaign::kRxPointHeader, campaign::RxPointRows(RxResultOf(run)));
    throw ExportError("run " + std::to_string(run.id) + " (" + run.context.kind +
                      ") has no table: export it as json or junit");
}

std::string ExportJson(const StoredRun &run) {
    // Holds `run` by reference, so it must not outlive this call. The campaign writers take it to
    // add the record's members to their own object.
    const auto extra = [&run](campaign::JsonWriter &json) { RecordMembers(json, run); };
    if (IsPer(run))
        return campaign::PerJson(PerResultOf(run),
                                 run.context.kind == "per" ? campaign::PerKind::Run
                                                           : campaign::PerKind::Sweep,
                                 run.context.maxPer, extra);
    if (run.context.kind == "rx-sweep")
        return campaign::RxSweepJson(RxResultOf(run), extra);
    // Other kinds have no campaign writer, so the members that describe the run are written here,
    // ahead of the record's.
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
    const std::vector<TestCase> cases = CasesOf(run);
    size_t failures = 0;
    size_t skipped = 0;
    for (const TestCase &test : cases) {
        // A skipped case also has a message, so it is kept out of the failures: three cases with
        // one failed and one skipped give tests 3, failures 1, skipped 1.
        skipped += test.skipped ? 1 : 0;
        failures += test.failure && !test.skipped ? 1 : 0;
    }
    const RunContext &context = run.context;
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    xml += "<testsuites>\n  <testsuite name=\"" + Xml(context.kind) + "\" tests=\"" +
           std::to_string(cases.size()) + "\" failures=\"" + std::to_string(failures) +
           "\" errors=\"0\" skipped=\"" + std::to_string(skipped) + "\" timestamp=\"" +
           campaign::IsoTime(context.started) + "\" hostname=\"" + Xml(context.station) +
           "\">\n    <properties>\n";
    // A missing profile hash is exported as an empty value, so the set of properties is the same
    // for every run. The names are fixed and need no escaping; the values go through Xml.
    const std::pair<const char *, std::string> properties[] = {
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
    for (const auto &[name, value] : properties)
        xml +=
            "      <property name=\"" + std::string(name) + "\" value=\"" + Xml(value) + "\"/>\n";
    xml += "    </properties>\n";
    for (const TestCase &test : cases) {
        xml += "    <testcase classname=\"kestran." + Xml(context.kind) + "\" name=\"" +
               Xml(test.name) + "\" time=\"" + campaign::ExactNumber(test.seconds) + "\"";
        if (!test.failure) {
            xml += "/>\n";
            continue;
        }
        // The message is an attribute, which is why Xml escapes double quotes as well.
        xml += ">\n      <" + std::string(test.skipped ? "skipped" : "failure") + " message=\"" +
               Xml(*test.failure) + "\"/>\n    </testcase>\n";
    }
    std::string log;
    // Each line is escaped before its newline is added, so markup in a log line cannot close the
    // element early.
    for (const std::string &line : run.log)
        log += Xml(line) + "\n";
    xml += "    <system-out>" + log + "</system-out>\n  </testsuite>\n</testsuites>\n";
    return xml;
}

} // namespace kestran::results
