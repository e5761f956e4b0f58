#include "app/PerChart.h"

#include "per/PerRun.h"

#include <QChart>
#include <QLineSeries>
#include <QLocale>
#include <QMetaObject>
#include <QValueAxis>

#include <algorithm>
#include <cstdint>

namespace {

constexpr int kTitlePixels = 12;
constexpr int kLabelPixels = 11;
// Small PERs stay readable: the PER axis spans at least this much.
constexpr double kMinPerSpan = 0.05;
constexpr int kMinCycleSpan = 10;

QFont PixelFont(const QFont &base, int pixels, bool bold = false) {
    QFont font = base;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QValueAxis *MakeAxis(QChart &chart, const QString &title, Qt::Alignment side) {
    auto *axis = new QValueAxis;
    axis->setTitleText(title);
    axis->setTitleFont(PixelFont(chart.font(), kLabelPixels));
    axis->setLabelsFont(PixelFont(chart.font(), kLabelPixels));
    chart.addAxis(axis, side);
    return axis;
}

QLineSeries *MakeSeries(QChart &chart, const QString &name, QValueAxis *x, QValueAxis *y) {
    auto *series = new QLineSeries;
    series->setName(name);
    series->setPointsVisible(true);
    chart.addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
    return series;
}

// `span` widened to hold `y`.
std::pair<double, double> Widened(std::pair<double, double> span, double y) {
    return {std::min(span.first, y), std::max(span.second, y)};
}

// The cycle axis's span for `cycles` points: the first of 10, 20, 50, 100, 200, 500...
// that holds them, so that a long run moves the axis, and lays the chart out again,
// only now and then.
int64_t CycleSpan(int64_t cycles) {
    for (int64_t decade = kMinCycleSpan;; decade *= 10)
        for (const int64_t span : {decade, 2 * decade, 5 * decade})
            if (cycles <= span)
                return span;
}

QString Figure(double value) {
    return QLocale().toString(value, 'g', 4);
}

} // namespace

PerChart::PerChart(QWidget *parent) : QChartView(parent) {
    auto *chart = new QChart;
    chart->setTitleFont(PixelFont(font(), kTitlePixels, true));
    chart->legend()->setFont(PixelFont(font(), kLabelPixels));
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
    cycleAxis_ = MakeAxis(*chart, QStringLiteral("cycle"), Qt::AlignBottom);
    cycleAxis_->setLabelFormat(QStringLiteral("%d"));
    cycleAxis_->setTickType(QValueAxis::TicksDynamic);
    cycleAxis_->setTickAnchor(0);
    perAxis_ = MakeAxis(*chart, QStringLiteral("PER"), Qt::AlignLeft);
    receivedAxis_ = MakeAxis(*chart, QStringLiteral("received"), Qt::AlignRight);
    receivedAxis_->setLabelFormat(QStringLiteral("%d"));
    perSeries_ = MakeSeries(*chart, QStringLiteral("PER"), cycleAxis_, perAxis_);
    receivedSeries_ = MakeSeries(*chart, QStringLiteral("received"), cycleAxis_, receivedAxis_);
    setChart(chart);
    setRenderHint(QPainter::Antialiasing);
    // A picture, not a control: the keyboard passes it by.
    setFocusPolicy(Qt::NoFocus);
    Clear();
}

void PerChart::Clear() {
    perPoints_.clear();
    receivedPoints_.clear();
    perSum_ = 0;
    perSpan_ = {0, kMinPerSpan};
    receivedSpan_ = {0, kestran::per::kBurstPackets};
    UpdateChart();
}

void PerChart::AddCycle(int32_t received, double per) {
    const double cycle = static_cast<double>(perPoints_.size() + 1);
    perPoints_.append({cycle, per});
    receivedPoints_.append({cycle, static_cast<double>(received)});
    perSum_ += per;
    perSpan_ = Widened(perSpan_, per);
    receivedSpan_ = Widened(receivedSpan_, received);
    ScheduleUpdate();
}

double PerChart::MeanPer() const {
    const qsizetype cycles = perPoints_.size();
    return cycles == 0 ? 0 : perSum_ / static_cast<double>(cycles);
}

QString PerChart::TitleText() const {
    if (perPoints_.isEmpty())
        return QStringLiteral("PER per cycle");
    return QStringLiteral("Cycle %1: PER %2, %3 received \u00b7 mean PER %4")
        .arg(perPoints_.size())
        .arg(Figure(perPoints_.last().y()))
        .arg(static_cast<qint64>(receivedPoints_.last().y()))
        .arg(Figure(MeanPer()));
}

// Laying the chart out again costs far more than a meter tick, and cycles can settle
// faster than anyone looks: one update per event-loop pass covers them all.
void PerChart::ScheduleUpdate() {
    if (updatePending_)
        return;
    updatePending_ = true;
    QMetaObject::invokeMethod(this, &PerChart::UpdateChart, Qt::QueuedConnection);
}

void PerChart::UpdateChart() {
    updatePending_ = false;
    // One replacement lays the series out once; appending point by point would each time.
    perSeries_->replace(perPoints_);
    receivedSeries_->replace(receivedPoints_);
    FitAxes();
    chart()->setTitle(TitleText());
}

void PerChart::SetRange(QValueAxis &axis, Range range, Range &shown) {
    if (range == shown)
        return;
    shown = range;
    axis.setRange(range.first, range.second);
    axis.applyNiceNumbers();
}

void PerChart::FitAxes() {
    const int64_t span = CycleSpan(perPoints_.size());
    if (span != cycleSpanShown_) {
        cycleSpanShown_ = span;
        cycleAxis_->setRange(0, static_cast<double>(span));
        cycleAxis_->setTickInterval(static_cast<double>(span / 5));
    }
    SetRange(*perAxis_, perSpan_, perShown_);
    SetRange(*receivedAxis_, receivedSpan_, receivedShown_);
}
