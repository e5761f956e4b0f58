/*
 * Draws the points of a sweep as they arrive. AddPoint appends each to the line for its power and
 * mode, which SeriesFor makes on first use, and raises the PER axis when a point lies above it.
 * The lines belong to the chart, and series_ only finds them again by name, so Clear must empty
 * both together. The constructor makes both axes before it calls Clear, which sets their ranges.
 */
#include "app/PerSweepChart.h"

#include "app/QtText.h"
#include "campaign/Arguments.h"

#include <QChart>
#include <QLineSeries>
#include <QValueAxis>

#include <algorithm>

namespace campaign = kestran::campaign;
namespace per = kestran::per;

namespace {

// Small PERs stay readable: the PER axis spans at least this much.
constexpr double kMinPerSpan = 0.05;
constexpr double kChannelTickAnchor = 2400;
constexpr double kChannelTickMhz = 10;

// The name is both the legend's text and the key in series_, so settings with equal names share
// one line. A setting with only a mode is named after that mode alone.
QString SeriesName(const per::PerSetting &setting) {
    QStringList parts;
    if (setting.power)
        parts << ToQString(setting.power->name);
    if (setting.mode)
        parts << ToQString(setting.mode->name);
    return parts.isEmpty() ? QStringLiteral("PER") : parts.join(QLatin1Char(' '));
}

QValueAxis *MakeAxis(QChart &chart, const QString &title, Qt::Alignment side) {
    auto *axis = new QValueAxis;
    axis->setTitleText(title);
    chart.addAxis(axis, side);
    return axis;
}

} // namespace

PerSweepChart::PerSweepChart(QWidget *parent) : QChartView(parent) {
    auto *chart = new QChart;
    chart->setTitle(QStringLiteral("PER against channel"));
    chart->legend()->setAlignment(Qt::AlignBottom);
    channelAxis_ = MakeAxis(*chart, QStringLiteral("channel (MHz)"), Qt::AlignBottom);
    channelAxis_->setLabelFormat(QStringLiteral("%d"));
    channelAxis_->setTickType(QValueAxis::TicksDynamic);
    channelAxis_->setTickAnchor(kChannelTickAnchor);
    channelAxis_->setTickInterval(kChannelTickMhz);
    perAxis_ = MakeAxis(*chart, QStringLiteral("PER"), Qt::AlignLeft);
    setChart(chart);
    setRenderHint(QPainter::Antialiasing);
    Clear();
}

void PerSweepChart::Clear() {
    // This deletes the lines too, so series_ must not keep its pointers.
    chart()->removeAllSeries();
    series_.clear();
    perMax_ = kMinPerSpan;
    channelAxis_->setRange(campaign::kLowestChannelMhz, campaign::kHighestChannelMhz);
    FitPerAxis();
}

void PerSweepChart::FitPerAxis() {
    perAxis_->setRange(0, perMax_);
    // Rounding may widen the shown range, so perMax_ keeps the unrounded maximum for AddPoint to
    // compare with.
    perAxis_->applyNiceNumbers();
}

void PerSweepChart::AddPoint(const campaign::PerPointResult &point) {
    if (!point.summary.per || !point.setting.channelMhz)
        return;
    const double per = point.summary.per->overall;
    SeriesFor(point.setting).append(*point.setting.channelMhz, per);
    if (per > perMax_) {
        perMax_ = per;
        FitPerAxis();
    }
}

QLineSeries &PerSweepChart::SeriesFor(const per::PerSetting &setting) {
    const QString name = SeriesName(setting);
    if (QLineSeries *known = series_.value(name))
        return *known;
    auto *series = new QLineSeries;
    series->setName(name);
    series->setPointsVisible(true);
    // A series must be in the chart before axes can be attached to it.
    chart()->addSeries(series);
    series->attachAxis(channelAxis_);
    series->attachAxis(perAxis_);
    series_.insert(name, series);
    return *series;
}

QList<const QLineSeries *> PerSweepChart::Series() const {
    QList<const QLineSeries *> all;
    for (const QLineSeries *series : series_)
        all << series;
    return all;
}
