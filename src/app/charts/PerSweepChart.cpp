/*
 * Draws a sweep's results as they arrive, with one line for each combination of power and mode.
 * AddPoint gets its line from LineFor, which finds it by name or creates it, then raises the top
 * of the PER axis if needed and replots. The plot owns the graphs and lines_ only points to them,
 * so Clear must empty both together.
 */
#include "app/charts/PerSweepChart.h"

#include "app/QtText.h"
#include "campaign/Arguments.h"

#include <algorithm>

namespace kestran::app {

namespace campaign = kestran::campaign;
namespace per = kestran::per;

namespace {

// Small PERs stay readable: the PER axis spans at least this much.
constexpr double kMinPerSpan = 0.05;
constexpr double kChannelTickMhz = 10;

// The name is also the key in lines_, so settings that differ only in channel share a line. A
// power named "-18dbm" with a mode named "BLE_2M" gives "-18dbm BLE_2M".
QString LineName(const per::PerSetting &setting) {
    QStringList parts;
    if (setting.power)
        parts << ToQString(setting.power->name);
    if (setting.mode)
        parts << ToQString(setting.mode->name);
    return parts.isEmpty() ? QStringLiteral("PER") : parts.join(QLatin1Char(' '));
}

} // namespace

PerSweepChart::PerSweepChart(QWidget *parent) : QCustomPlot(parent) {
    QFont bold = font();
    bold.setBold(true);
    AddTitle(*this, QStringLiteral("PER against channel"), bold);
    PutLegendBelow(*this, font());
    xAxis->setLabel(QStringLiteral("channel (MHz)"));
    xAxis->setNumberFormat(QStringLiteral("f"));
    xAxis->setNumberPrecision(0);
    QSharedPointer<QCPAxisTickerFixed> channelTicks(new QCPAxisTickerFixed);
    channelTicks->setTickStep(kChannelTickMhz);
    // Without a scale strategy the ticker keeps the step at exactly 10 MHz, however wide the axis
    // is.
    channelTicks->setScaleStrategy(QCPAxisTickerFixed::ssNone);
    xAxis->setTicker(channelTicks);
    yAxis->setLabel(QStringLiteral("PER"));
    Clear();
}

void PerSweepChart::Clear() {
    clearGraphs();
    lines_.clear();
    // AddPoint only ever raises this: a PER of 0.01 leaves it at 0.05, one of 0.2 lifts it to 0.2.
    perMax_ = kMinPerSpan;
    xAxis->setRange(campaign::kLowestChannelMhz, campaign::kHighestChannelMhz);
    FitPerAxis();
}

void PerSweepChart::FitPerAxis() {
    SetRoundRange(*yAxis, 0, perMax_);
    replot();
}

void PerSweepChart::AddPoint(const campaign::PerPointResult &point) {
    if (!point.summary.per || !point.setting.channelMhz)
        return;
    const double per = point.summary.per->overall;
    LineFor(point.setting).addData(*point.setting.channelMhz, per);
    perMax_ = std::max(perMax_, per);
    FitPerAxis();
}

QCPGraph &PerSweepChart::LineFor(const per::PerSetting &setting) {
    const QString name = LineName(setting);
    // value() gives null for an unknown name and, unlike operator[], inserts nothing.
    if (QCPGraph *known = lines_.value(name))
        return *known;
    QCPGraph *line = AddLine(*this, name, xAxis, yAxis);
    lines_.insert(name, line);
    return *line;
}

QList<PerSweepChart::Line> PerSweepChart::Lines() const {
    QList<Line> all;
    for (auto at = lines_.begin(); at != lines_.end(); ++at)
        all.append({at.key(), LinePoints(**at)});
    return all;
}

} // namespace kestran::app
