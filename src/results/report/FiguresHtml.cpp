/*
 * Turns the limited figures into two matching outputs: HTML with a heading, a table and three
 * empty canvases for each figure, and the JSON the page's script draws those canvases from. The
 * two meet by position alone: the index in a canvas id is the index of the figure's object in the
 * JSON array, so both functions must be given the same vector in the same order. FigureTitle and
 * FigureNumber keep names and numbers alike wherever they are shown.
 */
#include "results/report/FiguresHtml.h"

#include "results/report/HtmlText.h"

#include <cstdio>

namespace kestran::results {

namespace {

// Both texts are escaped here, so callers pass them plain; markup in a value would show as text.
std::string Row(const std::string &name, const std::string &value) {
    return "<tr><th>" + EscapeHtml(name) + "</th><td>" + EscapeHtml(value) + "</td></tr>";
}

// Gives the value with its bounds, as "1.2 (95 %: 0.9 to 1.5)", or the given reason when there is
// no interval.
std::string IntervalText(const std::optional<Interval> &interval, const std::string &none) {
    if (!interval)
        return none;
    return FigureNumber(interval->value) + " (95 %: " + FigureNumber(interval->low) + " to " +
           FigureNumber(interval->high) + ")";
}

std::string LimitText(const std::optional<double> &limit) {
    return limit ? FigureNumber(*limit) : "none";
}

// Values are numbered from 1, as the individuals chart labels them: a rule "1" at index 2 reads
// "value 3: rule 1". The numbers count within the chart's last values, not within all values of
// the figure.
std::string RulesText(const ControlChart &chart) {
    std::string text;
    // The std::string around "value " is needed because two character pointers cannot be added.
    for (size_t i = 0; i < chart.rules.size(); ++i)
        if (!chart.rules[i].empty())
            text += (text.empty() ? "" : "; ") + std::string("value ") + std::to_string(i + 1) +
                    ": rule " + chart.rules[i];
    return text.empty() ? "none broken" : text;
}

std::string FigureTable(const LimitedFigure &figure, size_t index) {
    const Capability &capability = figure.capability;
    // Cp needs a lower and an upper limit, so its row names that when the capability gives no
    // reason of its own. Cpk can do with one limit, so its row shows the capability's reason
    // unchanged.
    const std::string none = capability.none.empty() ? "needs both limits" : capability.none;
    std::string html = "<table id=\"figure-" + std::to_string(index) + "\">";
    html += Row("values", std::to_string(figure.count));
    html += Row("mean", FigureNumber(figure.mean));
    // One value has no sample deviation; its stored 0 would read as a perfect spread, so a dash is
    // shown.
    html += Row("standard deviation", figure.count > 1 ? FigureNumber(figure.sd) : "-");
    html += Row("lowest", FigureNumber(figure.lowest));
    html += Row("highest", FigureNumber(figure.highest));
    html += Row("lower limit", figure.limits ? LimitText(figure.limits->lower) : "none");
    html += Row("upper limit", figure.limits ? LimitText(figure.limits->upper) : "none");
    html += Row("Cp", IntervalText(capability.cp, none));
    html += Row("Cpk", IntervalText(capability.cpk, capability.none));
    html += Row("run rules, last " + std::to_string(figure.control.values.size()) + " values",
                RulesText(figure.control));
    return html + "</table>\n";
}

void Numbers(campaign::JsonWriter &json, const std::vector<double> &values) {
    json.BeginArray(true);
    for (const double value : values)
        json.Number(value);
    json.EndArray();
}

} // namespace

std::string FigureNumber(double value) {
    char text[32];
    // Long values switch to an exponent: 12000 becomes "1.2e+04". The format gives at most a sign,
    // four digits, a point and an exponent, which fits the buffer.
    std::snprintf(text, sizeof text, "%.4g", value);
    return text;
}

std::string FigureTitle(const LimitedFigure &figure) {
    return figure.figure + " of " + figure.step +
           (figure.channelMhz ? " at " + std::to_string(*figure.channelMhz) + " MHz" : "");
}

std::string LimitedFiguresSection(const std::vector<LimitedFigure> &figures) {
    std::string html = "<section id=\"figures\"><h2>Figures against their limits</h2>\n";
    // Without figures there are no canvases, and the JSON array is empty, so the script's loop has
    // nothing to draw.
    if (figures.empty())
        return html + "<p>No step read a figure.</p></section>\n";
    for (size_t i = 0; i < figures.size(); ++i) {
        const LimitedFigure &figure = figures[i];
        const std::string n = std::to_string(i);
        html += "<h3>" + EscapeHtml(FigureTitle(figure)) + "</h3>\n<p>Limits: " +
                EscapeHtml(figure.limitsText.empty() ? "none" : figure.limitsText) +
                (figure.simulated ? " <span class=\"simulated\">(simulated bench)</span>" : "") +
                "</p>\n" + FigureTable(figure, i);
        // kChartsScript looks these ids up as "histogram-", "individuals-" and "ranges-" plus the
        // index, and skips a canvas it does not find. A changed id therefore drops the chart
        // without an error.
        html += "<div class=\"charts\"><div class=\"chart small\"><canvas id=\"histogram-" + n +
                "\"></canvas></div><div class=\"chart small\"><canvas id=\"individuals-" + n +
                "\"></canvas></div><div class=\"chart small\"><canvas id=\"ranges-" + n +
                "\"></canvas></div></div>\n";
    }
    return html + "</section>\n";
}

// The keys are the names kChartsScript reads, so a key renamed here must be renamed there too.
void WriteLimitedFiguresJson(campaign::JsonWriter &json,
                             const std::vector<LimitedFigure> &figures) {
    json.BeginArray();
    for (const LimitedFigure &figure : figures) {
        const ControlChart &chart = figure.control;
        json.BeginObject(true).Key("title").String(FigureTitle(figure));
        json.Key("simulated").Integer(figure.simulated ? 1 : 0);
        // The script spreads the bins evenly between these two: from 0 to 10 with 5 bins, each is
        // 2 wide and the first bar stands at 1.
        json.Key("lowest").Number(figure.lowest).Key("highest").Number(figure.highest);
        json.Key("bins").BeginArray(true);
        for (const int64_t count : figure.histogram)
            json.Integer(count);
        json.EndArray();
        // A missing limit goes out as null, which the script filters out before it draws the limit
        // lines.
        json.Key("lower").NumberOrNull(figure.limits ? figure.limits->lower : std::nullopt);
        json.Key("upper").NumberOrNull(figure.limits ? figure.limits->upper : std::nullopt);
        json.Key("values");
        Numbers(json, chart.values);
        json.Key("ranges");
        Numbers(json, chart.movingRanges);
        json.Key("center").Number(chart.center).Key("ucl").Number(chart.upper);
        json.Key("lcl").Number(chart.lower).Key("rangeCenter").Number(chart.rangeCenter);
        json.Key("rangeUpper").Number(chart.rangeUpper);
        json.Key("rules").BeginArray(true);
        // Values without a broken rule keep their empty string, because the script pairs rules
        // with points by index and colours a point by whether its string is empty.
        for (const std::string &rules : chart.rules)
            json.String(rules);
        json.EndArray().EndObject();
    }
    json.EndArray();
}

} // namespace kestran::results
