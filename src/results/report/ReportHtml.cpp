/*
 * Renders the figures as one self-contained HTML page. ReportHtml joins the header, the sections
 * with their tables and empty canvases, the data block from ChartData, the chart library and
 * kChartsScript, which fills the canvases once the page is loaded that far. Tables and charts are
 * made separately from the same figures, so a change to a share or an order has to be made in
 * both. Texts from the data pass through EscapeHtml in the tables and through ScriptSafeJson in
 * the data block.
 */
#include "results/report/ReportHtml.h"

#include "campaign/Json.h"
#include "results/report/FiguresHtml.h"
#include "results/report/HtmlText.h"

#include <cstdio>

namespace kestran::results {

namespace {

// The classes "fail", "error" and "marginal" are verdict texts: BoardsSection uses a verdict as
// the class of its element, so these names must follow the stored verdicts.
constexpr const char *kStyle = R"(
body { font-family: sans-serif; margin: 1.5em; color: #222; }
table { border-collapse: collapse; margin: 0.5em 0 1em; }
th, td { border: 1px solid #bbb; padding: 0.2em 0.6em; text-align: right; }
th, td:first-child, td.text { text-align: left; }
th { background: #eee; }
.simulated { color: #a00; font-weight: bold; }
.fail, .error { color: #a00; }
.marginal { color: #a60; }
.chart { max-width: 56em; height: 18em; }
.charts { display: flex; flex-wrap: wrap; gap: 1em; }
.chart.small { width: 26em; height: 14em; }
)";

// Draws each chart of the data block; the body then tells how many it drew.
constexpr const char *kChartsScript = R"(
(function () {
  const data = JSON.parse(document.getElementById('report-data').textContent);
  const marked = (title, simulated) => simulated ? title + ' (simulated bench)' : title;
  let drawn = 0;
  const draw = (id, config) => {
    const canvas = document.getElementById(id);
    if (!canvas) return;
    config.options = Object.assign({ animation: false, maintainAspectRatio: false }, config.options);
    new Chart(canvas, config);
    drawn++;
  };
  const days = data.days;
  draw('yield-chart', {
    type: 'line',
    data: { labels: days.map(d => d.day), datasets: [
      { label: 'first-pass yield %', data: days.map(d => d.firstPass), borderColor: '#2a6' },
      { label: 'final yield %', data: days.map(d => d.final), borderColor: '#26a' } ] },
    options: { scales: { y: { min: 0, max: 100 } },
               plugins: { title: { display: true, text: marked('Yield by day', data.simulated) } } }
  });
  const pareto = data.pareto;
  draw('pareto-chart', {
    data: { labels: pareto.map(p => p.step), datasets: [
      { type: 'bar', label: 'failed plan runs', data: pareto.map(p => p.count),
        backgroundColor: '#c55', yAxisID: 'y' },
      { type: 'line', label: 'cumulative %', data: pareto.map(p => p.cumulative),
        borderColor: '#444', yAxisID: 'share' } ] },
    options: { scales: { y: { beginAtZero: true }, share: { position: 'right', min: 0, max: 100 } },
               plugins: { title: { display: true,
                                   text: marked('Steps that failed plan runs', data.paretoSimulated) } } }
  });
  const line = (label, points, color) =>
    ({ type: 'line', label, data: points, borderColor: color, pointRadius: 0, borderWidth: 1 });
  const flat = (label, n, value, color) => line(label, Array(n).fill(value), color);
  data.figures.forEach((f, i) => {
    const width = (f.highest - f.lowest) / f.bins.length;
    const tallest = Math.max(...f.bins);
    const limitLines = [['lower limit', f.lower], ['upper limit', f.upper]]
      .filter(([, at]) => at !== null)
      .map(([label, at]) => line(label, [{ x: at, y: 0 }, { x: at, y: tallest }], '#c00'));
    draw('histogram-' + i, {
      data: { datasets: [{ type: 'bar', label: 'values', backgroundColor: '#68a',
                           barPercentage: 1, categoryPercentage: 1,
                           data: f.bins.map((count, b) => ({ x: f.lowest + (b + 0.5) * width, y: count })) },
                         ...limitLines] },
      options: { scales: { x: { type: 'linear',
                                min: Math.min(f.lowest, f.lower ?? f.lowest),
                                max: Math.max(f.highest, f.upper ?? f.highest) } },
                 plugins: { title: { display: true, text: marked(f.title, f.simulated) } } }
    });
    const n = f.values.length;
    const labels = f.values.map((_, k) => k + 1);
    draw('individuals-' + i, {
      type: 'line',
      data: { labels, datasets: [
        { label: 'value', data: f.values, borderColor: '#26a',
          pointBackgroundColor: f.rules.map(r => r ? '#c00' : '#26a'),
          pointRadius: f.rules.map(r => r ? 5 : 2) },
        flat('center', n, f.center, '#444'), flat('UCL', n, f.ucl, '#c80'),
        flat('LCL', n, f.lcl, '#c80') ] },
      options: { plugins: { title: { display: true,
                                     text: marked('Individuals: ' + f.title, f.simulated) } } }
    });
    draw('ranges-' + i, {
      type: 'line',
      data: { labels: labels.slice(1), datasets: [
        { label: 'moving range', data: f.ranges, borderColor: '#26a', pointRadius: 2 },
        flat('center', n - 1, f.rangeCenter, '#444'), flat('UCL', n - 1, f.rangeUpper, '#c80') ] },
      options: { plugins: { title: { display: true,
                                     text: marked('Moving range: ' + f.title, f.simulated) } } }
    });
  });
  document.body.dataset.charts = String(drawn);
})();
)";

// Gives a bare number with one decimal, fit for JSON: 5 of 6 is "83.3". A whole of 0 gives "0.0"
// instead of a division by zero, and 100.0 keeps the calculation out of integer arithmetic.
std::string Percent(int64_t part, int64_t whole) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", whole == 0 ? 0.0 : 100.0 * part / whole);
    return text;
}

// The text is escaped but the class is not, so a class must be a literal from this code.
std::string Cell(const std::string &text, const std::string &cssClass = "") {
    return (cssClass.empty() ? "<td>" : "<td class=\"" + cssClass + "\">") + EscapeHtml(text) +
           "</td>";
}

// A number has nothing to escape and takes the table's default right alignment.
std::string Cell(int64_t value) {
    return "<td>" + std::to_string(value) + "</td>";
}

// The id and group name go into the markup unescaped and must be literals. The yields are shares
// of boards, while failed, marginal and bench errors count plan runs, so a row's counts need not
// add up to its boards: a board that failed once and then passed has two plan runs, one failed,
// and still counts in the final yield.
std::string YieldTable(const std::string &id, const std::string &groupName,
                       const std::vector<YieldRow> &rows) {
    std::string html = "<table id=\"" + id + "\"><tr><th>" + groupName +
                       "</th><th>boards</th><th>plan runs</th><th>first-pass yield</th>"
                       "<th>final yield</th><th>failed</th><th>marginal</th><th>bench errors</th>"
                       "</tr>\n";
    for (const YieldRow &row : rows)
        html += "<tr>" + Cell(row.group, "text") + Cell(row.boards) + Cell(row.planRuns) +
                Cell(PercentText(row.firstPassed, row.boards)) +
                Cell(PercentText(row.finalPassed, row.boards)) + Cell(row.failed) +
                Cell(row.marginal) + Cell(row.benchErrors) + "</tr>\n";
    return html + "</table>\n";
}

std::string Header(const ReportFigures &figures, const ReportPage &page) {
    std::string html = "<h1>Kestran report</h1>\n<table id=\"about\">";
    html += "<tr><th>Kestran</th>" + Cell(page.version, "text") + "</tr>";
    html += "<tr><th>written</th>" + Cell(page.generated, "text") + "</tr>";
    for (const std::string &database : page.databases)
        html += "<tr><th>database</th>" + Cell(database, "text") + "</tr>";
    // Says outright that nothing was filtered, so that a reader does not take the report for a
    // part of the data.
    if (page.filters.empty())
        html += "<tr><th>filters</th>" + Cell("none: every plan run", "text") + "</tr>";
    for (const auto &[option, value] : page.filters)
        html += "<tr><th>" + EscapeHtml(option) + "</th>" + Cell(value, "text") + "</tr>";
    html += "</table>\n";
    // One simulated run in the total is enough for this notice; the figures and charts carry their
    // own marks besides.
    if (figures.total.simulated)
        html += "<p class=\"simulated\" id=\"simulated\">Some of these runs were on the "
                "simulated bench: their figures are not measured ones.</p>\n";
    // ReportHtml adds the header before it tests for an empty report, so this count also shows
    // when there are no plan runs at all.
    if (figures.runsOfNoPlan > 0)
        html += "<p id=\"no-plan\">Runs of no test plan, left out: " +
                std::to_string(figures.runsOfNoPlan) + ".</p>\n";
    return html;
}

std::string YieldSection(const ReportFigures &figures) {
    std::string html = "<section id=\"yield\"><h2>Yield</h2>\n";
    // A copy, because the figures are const and the total's group needs a label for its table
    // cell.
    YieldRow total = figures.total;
    total.group = "every plan";
    html += YieldTable("yield-total", "", {total});
    html += "<div class=\"chart\"><canvas id=\"yield-chart\"></canvas></div>\n";
    html += "<h3>By plan</h3>\n" + YieldTable("yield-plan", "plan", figures.byPlan);
    html += "<h3>By station</h3>\n" + YieldTable("yield-station", "station", figures.byStation);
    html += "<h3>By day (UTC)</h3>\n" + YieldTable("yield-day", "day", figures.byDay);
    return html + "</section>\n";
}

std::string ParetoSection(const ReportFigures &figures) {
    std::string html = "<section id=\"pareto\"><h2>Steps that failed plan runs</h2>\n";
    // No canvas is written in this case; the script still asks for "pareto-chart" and skips it
    // when it is not there.
    if (figures.pareto.empty())
        return html + "<p>No plan run failed a step.</p></section>\n";
    // The two share columns have different wholes: the total of failed plan runs for a step's own
    // share, and the sum over the steps for the cumulative one. With steps of 3 and 1 and 5 failed
    // runs, the shares are 60.0 % and 20.0 %, the cumulative ones 75.0 % and 100.0 %. The sum is
    // needed before the first row can be written.
    int64_t decisions = 0;
    for (const ParetoRow &row : figures.pareto)
        decisions += row.failedRuns;
    html += "<div class=\"chart\"><canvas id=\"pareto-chart\"></canvas></div>\n";
    html += "<table id=\"pareto-table\"><tr><th>step</th><th>failed plan runs</th>"
            "<th>share of failed plan runs</th><th>cumulative share of failed steps</th></tr>\n";
    int64_t cumulative = 0;
    for (const ParetoRow &row : figures.pareto) {
        // Added before the row is written, so a row's cumulative share includes its own step and
        // the last row reaches 100.0 %.
        cumulative += row.failedRuns;
        html += "<tr>" + Cell(row.step, "text") + Cell(row.failedRuns) +
                Cell(PercentText(row.failedRuns, figures.total.failed)) +
                Cell(PercentText(cumulative, decisions)) + "</tr>\n";
    }
    return html + "</table></section>\n";
}

// Lists the readings a failed step has, as "PER 0.08, lowest RSSI -80 dBm", and gives an empty
// text when it has none. The tests ask whether a value is present, so a reading of 0 is still
// shown.
std::string Reading(const FailedStep &step) {
    std::string text;
    const auto add = [&](const std::string &part) { text += (text.empty() ? "" : ", ") + part; };
    if (step.per)
        add("PER " + campaign::ExactNumber(*step.per));
    if (step.rssiDbm)
        add("lowest RSSI " + std::to_string(*step.rssiDbm) + " dBm");
    if (step.rxCount)
        add("lowest RX count " + std::to_string(*step.rxCount));
    return text;
}

std::string BoardsSection(const ReportFigures &figures) {
    std::string html = "<section id=\"boards\"><h2>Boards</h2>\n";
    html += "<table id=\"boards-table\"><tr><th>serial</th><th>plan runs</th><th>verdicts, "
            "oldest first</th><th>last run</th><th>station</th></tr>\n";
    for (const BoardRow &board : figures.boards) {
        std::string verdicts;
        // The verdicts carry their own spans, so each is escaped here and the cell is written by
        // hand; Cell would turn the spans into visible text. A verdict stands both as the class
        // that colours it and as the text.
        for (const BoardRun &run : board.runs)
            verdicts += (verdicts.empty() ? "" : " ") + std::string("<span class=\"") +
                        EscapeHtml(run.verdict) + "\">" + EscapeHtml(run.verdict) + "</span>";
        // Needs at least one run, which Boards ensures by adding a run with each new board. Runs
        // are oldest first, so this is the latest.
        const BoardRun &last = board.runs.back();
        html += "<tr>" + Cell(board.serial, "text") +
                Cell(static_cast<int64_t>(board.runs.size())) + "<td class=\"text\">" + verdicts +
                "</td>" + Cell(last.started, "text") + Cell(last.station, "text") + "</tr>\n";
        for (const FailedStep &step : board.failedSteps) {
            // Plain text is put together first and escaped once at the end, so the parts must not
            // be escaped on the way. A full line reads like "per-mid, attempt 2: fail, too many
            // errors; read PER 0.08; limits: PER at most 0.05".
            std::string text = step.step + ", attempt " + std::to_string(step.attempt) + ": " +
                               step.verdict + (step.why.empty() ? "" : ", " + step.why);
            if (const std::string reading = Reading(step); !reading.empty())
                text += "; read " + reading;
            if (!step.limits.empty())
                text += "; limits: " + step.limits;
            html += "<tr class=\"failed-step\"><td></td><td colspan=\"4\" class=\"" +
                    EscapeHtml(step.verdict) + "\">" + EscapeHtml(text) + "</td></tr>\n";
        }
    }
    return html + "</table></section>\n";
}

// Writes the object kChartsScript parses: its keys "simulated", "days", "paretoSimulated",
// "pareto" and "figures" are read there by name. Days and steps keep the order of the figures,
// which becomes the order along the charts' axes.
std::string ChartData(const ReportFigures &figures) {
    campaign::JsonWriter json;
    json.BeginObject(true);
    json.Key("simulated").Integer(figures.total.simulated ? 1 : 0);
    json.Key("days").BeginArray(true);
    for (const YieldRow &day : figures.byDay) {
        json.BeginObject(true).Key("day").String(day.group);
        // Percent is used here and not PercentText, whose " %" or "-" would not be a JSON number.
        // A day without boards is therefore drawn at 0.0, while its table row shows a dash.
        json.Key("firstPass").RawNumber(Percent(day.firstPassed, day.boards));
        json.Key("final").RawNumber(Percent(day.finalPassed, day.boards)).EndObject();
    }
    json.EndArray();
    int64_t decisions = 0;
    bool paretoSimulated = false;
    // A first pass, because the sum must be known before a cumulative share can be given, and the
    // flag is written ahead of the steps. The sum is formed as in ParetoSection, so the line in
    // the chart agrees with the table.
    for (const ParetoRow &row : figures.pareto) {
        decisions += row.failedRuns;
        paretoSimulated = paretoSimulated || row.simulated;
    }
    json.Key("paretoSimulated").Integer(paretoSimulated ? 1 : 0);
    json.Key("pareto").BeginArray(true);
    int64_t cumulative = 0;
    for (const ParetoRow &row : figures.pareto) {
        cumulative += row.failedRuns;
        json.BeginObject(true).Key("step").String(row.step).Key("count").Integer(row.failedRuns);
        json.Key("cumulative").RawNumber(Percent(cumulative, decisions)).EndObject();
    }
    json.EndArray();
    json.Key("figures");
    // The writer stands right after the key, and the call adds the array as its value.
    WriteLimitedFiguresJson(json, figures.limited);
    json.EndObject();
    // Done on the finished text, so step names and titles inside it cannot close the script
    // element that holds the data.
    return ScriptSafeJson(json.Text());
}

} // namespace

// Gives a dash where there is nothing to take a share of, so that no boards does not read as a
// yield of 0.0 %.
std::string PercentText(int64_t part, int64_t whole) {
    return whole == 0 ? "-" : Percent(part, whole) + " %";
}

std::string ReportHtml(const ReportFigures &figures, const ReportPage &page) {
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
        // Everything the page needs is inside it: nothing may be fetched, nothing sent.
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
        "script-src 'unsafe-inline'; style-src 'unsafe-inline'; img-src data:\">\n"
        "<title>Kestran report</title>\n<style>" +
        std::string(kStyle) + "</style></head>\n<body>\n" + Header(figures, page);
    // Ends the page before the sections and scripts: without plan runs there is nothing to draw.
    // The body then has no chart count, which kChartsScript would have set.
    if (figures.total.planRuns == 0) {
        html += "<p id=\"empty\">" +
                std::string(page.filters.empty() ? "The database holds no plan runs."
                                                 : "No plan run matches the filters.") +
                "</p>\n</body></html>\n";
        return html;
    }
    // LimitedFiguresSection gets the same vector that ChartData passes on as JSON, which keeps the
    // canvas indices and the data in step.
    html += YieldSection(figures) + ParetoSection(figures) +
            LimitedFiguresSection(figures.limited) + BoardsSection(figures);
    // The order matters, as inline scripts run where they stand: the canvases and the data block
    // must already be in the page, and the library must have defined Chart, before kChartsScript
    // runs. The library's text goes in unchanged, since escaping would break it as a script.
    html += "<script type=\"application/json\" id=\"report-data\">" + ChartData(figures) +
            "</script>\n<script>" + page.chartScript + "</script>\n<script>" + kChartsScript +
            "</script>\n</body></html>\n";
    return html;
}

} // namespace kestran::results
