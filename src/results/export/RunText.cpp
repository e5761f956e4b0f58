/*
 * Turns stored runs into lines of text by collecting rows of string cells and passing each
 * finished table through one helper, which cleans the cells and then lines up the columns. The
 * list and the comparison are one table each. A run's record is a table of labels and values,
 * followed by separate tables for the PER and RX points it has. The full view takes those lines
 * and adds the log, which is cleaned line by line but not aligned. Nothing is printed here and the
 * runs are only read.
 */
#include "results/export/RunText.h"

#include "campaign/CampaignLog.h"
#include "campaign/Json.h"
#include "platform/PrintableText.h"
#include "results/export/RunExport.h"

#include <algorithm>

namespace kestran::results {

namespace {

using Cells = std::vector<std::string>;

// The stored texts as the runner's own messages are, each field on its line: a control
// character a field holds would act on the terminal, a line break would forge a line.
std::vector<std::string> Aligned(std::vector<Cells> rows) {
    // The cells are cleaned before the columns are aligned, so that the widths come from the text
    // as it will be shown. The rows are taken by value, so the caller's cells stay as stored.
    for (Cells &row : rows)
        for (std::string &cell : row)
            cell = platform::PrintableText(cell);
    return campaign::AlignColumns(rows);
}

// A reading that was not taken is left empty, as in the CSV.
std::string ReadingText(const std::optional<int32_t> &reading) {
    return reading ? std::to_string(*reading) : std::string();
}

std::string Or(const std::optional<std::string> &text, std::string_view none = "-") {
    return text ? *text : std::string(none);
}

std::string PerOrNone(const std::optional<double> &per) {
    return per ? campaign::PerText(*per, '.') : "-";
}

// The three parts of a setting joined into one cell, for a record row that has a label and a
// single value. A setting with only the channel 2440 gives "2440  -  -".
std::string SettingFields(const per::PerSetting &setting) {
    return (setting.channelMhz ? std::to_string(*setting.channelMhz) : std::string("-")) + "  " +
           (setting.power ? setting.power->name : std::string("-")) + "  " +
           (setting.mode ? setting.mode->name : std::string("-"));
}

// The same parts as three cells, in the order of the headers "MHz", "power", "mode". Both tables
// that start with these columns rely on the count and the order.
Cells SettingCells(const per::PerSetting &setting) {
    return {setting.channelMhz ? std::to_string(*setting.channelMhz) : "-",
            setting.power ? setting.power->name : "-", setting.mode ? setting.mode->name : "-"};
}

void Append(std::vector<std::string> &lines, const std::vector<std::string> &more) {
    lines.insert(lines.end(), more.begin(), more.end());
}

// A point without PER figures gives no value, so it is shown as "-" and cannot be mistaken for a
// PER of 0.
std::optional<double> OverallPer(const campaign::PerPointResult &point) {
    return point.summary.per ? std::optional(point.summary.per->overall) : std::nullopt;
}

// The verdict comes as its own argument because it belongs to the run's ending, not to its plan
// trace, and a run without an ending has none.
std::vector<Cells> PlanFields(const PlanTrace &trace,
                              const std::optional<plan::StepVerdict> &verdict) {
    // The file is added in brackets only when it differs from the plan's name. An empty step marks
    // the plan's own run, which changes the label of the last row to "plan verdict:".
    return {{"serial:", trace.serial},
            {"plan:",
             trace.plan == trace.planFile ? trace.plan : trace.plan + " (" + trace.planFile + ")"},
            {"plan sha256:", trace.planSha256},
            {"limits sha256:", Or(trace.limitsSha256)},
            {"plan run:", trace.planRun.empty() ? "-" : trace.planRun},
            {"step:", StepText(trace.step, trace.attempt)},
            {"limits:", trace.limits.empty() ? "-" : trace.limits},
            {trace.step.empty() ? "plan verdict:" : "step verdict:",
             verdict ? std::string(plan::VerdictName(*verdict)) : "-"}};
}

} // namespace

std::optional<std::string> ListedVerdict(const RunListing &run) {
    // A plan's verdict is against its limits; the command's own, against its --max-per.
    return run.stepVerdict ? std::optional(std::string(plan::VerdictName(*run.stepVerdict)))
                           : run.verdict;
}

// One run with a serial is enough to show the serial and step columns for the whole list; the
// other runs then have "-" in them.
std::vector<std::string> RunListLines(const std::vector<RunListing> &runs, bool withStation) {
    const bool withPlan = std::any_of(runs.begin(), runs.end(),
                                      [](const RunListing &run) { return run.serial.has_value(); });
    // run, station, started, serial, step, and the rest: without the columns not shown.
    const auto row = [&](Cells cells) {
        // Columns are removed from the right first, as the positions count from the full row:
        // serial and step are 3 and 4, station is 1. With the station gone first, positions 3 and
        // 4 would hold step and outcome.
        if (!withPlan)
            cells.erase(cells.begin() + 3, cells.begin() + 5);
        if (!withStation)
            cells.erase(cells.begin() + 1);
        return cells;
    };
    // The header goes through the same lambda as the runs, so it loses the same columns. An empty
    // list gives the header alone.
    std::vector<Cells> rows = {row({"run", "station", "started (UTC)", "serial", "step", "outcome",
                                    "verdict", "PER", "adapter", "profile", "command"})};
    for (const RunListing &run : runs) {
        // The step is written only for a run with a serial, since StepText would call the empty
        // step of an ordinary run "plan's own run".
        rows.push_back(row({std::to_string(run.id), run.station, campaign::IsoTime(run.started),
                            Or(run.serial), run.serial ? StepText(run.step, run.attempt) : "-",
                            run.outcome, Or(ListedVerdict(run)), PerOrNone(run.per), run.adapter,
                            run.profile.empty() ? "-" : run.profile, run.command}));
    }
    return Aligned(rows);
}

// A run without an ending is shown as "running", and what the ending would have told is "-".
std::vector<std::string> RunRecordLines(const StoredRun &run) {
    const RunContext &context = run.context;
    const std::optional<RunEnding> &ending = run.ending;
    std::vector<Cells> fields = {
        {"run:", std::to_string(run.id)},
        {"uuid:", context.uuid},
        {"command:", context.command},
        {"started:", campaign::IsoTime(context.started)},
        {"ended:", ending ? campaign::IsoTime(ending->ended) : "-"},
        {"result:", ending ? std::string(OutcomeName(ending->outcome)) : "running"},
        {"why:", ending && !ending->why.empty() ? ending->why : "-"},
        {"exit status:", ending ? std::to_string(ending->exitStatus) : "-"},
        {"station:", context.station},
        {"operator:", context.operatorName},
        {"adapter:", context.adapter},
        {"version:", context.version},
        {"profile:", context.profile.empty() ? "-" : context.profile},
        {"profile sha256:", Or(context.profileSha256)},
        {"boards:", context.boards.empty() ? "-" : context.boards},
        {"PER boards had:", SettingFields(context.perBoards)},
        {"cycles per point:",
         context.cyclesPerPoint ? std::to_string(*context.cyclesPerPoint) : "-"},
        {"limit:", context.maxPer ? "PER at most " + campaign::PerText(*context.maxPer, '.') : "-"},
        {"verdict:",
         ending && ending->verdict ? std::string(campaign::VerdictName(*ending->verdict)) : "-"}};
    // The plan's rows join the others before alignment, so that all values of the record start in
    // one column.
    if (context.plan)
        for (Cells &field : PlanFields(*context.plan, ending ? ending->stepVerdict : std::nullopt))
            fields.push_back(std::move(field));
    fields.push_back({"sent to server:", run.sent ? campaign::IsoTime(*run.sent) : "-"});
    // Unlike the fields above, the ID burn and the link check get no row at all when the run has
    // none.
    if (run.idBurn)
        fields.push_back({"ID burn:", run.idBurn->board + " board, wrote " + run.idBurn->written +
                                          ", read back " + Or(run.idBurn->readBack)});
    if (run.linkCheck)
        fields.push_back({"link check:", *run.linkCheck});
    // The record is aligned apart from the tables below, so a long value in it does not widen
    // their columns.
    std::vector<std::string> lines = Aligned(fields);
    if (!run.perPoints.empty()) {
        std::vector<Cells> rows = {{"MHz", "power", "mode", "cycles", "received", "PER", "PER min",
                                    "PER max", "duration s"}};
        for (const campaign::PerPointResult &point : run.perPoints) {
            Cells row = SettingCells(point.setting);
            const campaign::PerSummary &summary = point.summary;
            // Taking a pointer to the member lets one test for missing figures serve overall, min
            // and max alike.
            const auto figure = [&](double campaign::PerFigures::*which) {
                return summary.per ? std::optional((*summary.per).*which) : std::nullopt;
            };
            // Six cells after the three of the setting make the nine columns of the header.
            Append(row, {std::to_string(summary.cycles), std::to_string(summary.packetsReceived),
                         PerOrNone(figure(&campaign::PerFigures::overall)),
                         PerOrNone(figure(&campaign::PerFigures::min)),
                         PerOrNone(figure(&campaign::PerFigures::max)),
                         campaign::SecondsText(summary.durationMs)});
            rows.push_back(row);
        }
        lines.push_back("");
        Append(lines, Aligned(rows));
    }
    if (!run.rxPoints.empty()) {
        std::vector<Cells> rows = {{"MHz", "RX count", "RSSI dBm", "outcome"}};
        // A reading of 0 is shown as "0" and one not taken as an empty cell, so the two stay
        // distinct.
        for (const campaign::RxPoint &point : run.rxPoints)
            rows.push_back({std::to_string(point.channelMhz), ReadingText(point.rxCount),
                            ReadingText(point.rssiDbm),
                            std::string(link::FailureText(point.outcome.Why()))});
        lines.push_back("");
        Append(lines, Aligned(rows));
    }
    return lines;
}

std::vector<std::string> RunShowLines(const StoredRun &run) {
    std::vector<std::string> lines = RunRecordLines(run);
    lines.push_back("");
    // The heading is written for an empty log too.
    lines.push_back("log:");
    for (const std::string &line : run.log)
        lines.push_back(platform::PrintableText(line));
    return lines;
}

std::vector<std::string> CompareLines(const StoredRun &first, const StoredRun &second) {
    // Both runs are checked before any row is built; if neither has a point, the error names the
    // first.
    for (const StoredRun *run : {&first, &second})
        if (run->perPoints.empty())
            throw ExportError("run " + std::to_string(run->id) + " (" + run->context.kind +
                              ") has no PER point to compare");
    const std::string a = "PER run " + std::to_string(first.id);
    const std::string b = "PER run " + std::to_string(second.id);
    std::vector<Cells> rows = {{"MHz", "power", "mode", a, b, "difference"}};
    using Point = const campaign::PerPointResult *;
    // Points of the second run not yet paired, in their order. The pointers lead into its own
    // vector, which stays unchanged during the call.
    std::vector<Point> unmatched;
    for (const campaign::PerPointResult &point : second.perPoints)
        unmatched.push_back(&point);
    // Each point is handed out once, so repeated settings pair up in order: with 2440 twice in the
    // first run and three times in the second, two rows are paired and the third point is left
    // over. The pointer is copied out before erase, which invalidates the iterator.
    const auto take = [&](const per::PerSetting &setting) -> Point {
        const auto match = std::find_if(unmatched.begin(), unmatched.end(),
                                        [&](Point point) { return point->setting == setting; });
        if (match == unmatched.end())
            return nullptr;
        const Point point = *match;
        unmatched.erase(match);
        return point;
    };
    // The difference is second minus first: 0.02 against 0.05 gives 0.03, and a negative one means
    // the second run lost less. It needs both values, so a missing point or a point without
    // figures leaves "-".
    const auto row = [&](const per::PerSetting &setting, Point x, Point y) {
        const std::optional<double> perX = x ? OverallPer(*x) : std::nullopt;
        const std::optional<double> perY = y ? OverallPer(*y) : std::nullopt;
        Cells cells = SettingCells(setting);
        Append(cells, {PerOrNone(perX), PerOrNone(perY),
                       PerOrNone(perX && perY ? std::optional(*perY - *perX) : std::nullopt)});
        rows.push_back(cells);
    };
    for (const campaign::PerPointResult &point : first.perPoints)
        row(point.setting, &point, take(point.setting));
    // What is left exists only in the second run and follows the first run's rows, with "-" in the
    // first's column.
    for (const Point point : unmatched)
        row(point->setting, nullptr, point);
    return Aligned(rows);
}

} // namespace kestran::results
