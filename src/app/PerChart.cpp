#include "app/PerChart.h"

#include <QChart>
#include <QLineSeries>
#include <QLocale>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kTitlePixels = 12;
constexpr int kLabelPixels = 11;
// Small PERs stay readable: the PER axis spans at least this much.
constexpr double kMinPerSpan = 0.05;
constexpr double kNominalBurst = 1000;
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

// The lowest and highest y of `series`, widened to hold [low, high].
std::pair<double, double> YRange(const QLineSeries &series, double low, double high) {
    for (const QPointF &point : series.points()) {
        low = std::min(low, point.y());
        high = std::max(high, point.y());
    }
    return {low, high};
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
    perSeries_->clear();
    receivedSeries_->clear();
    perSum_ = 0;
    FitAxes();
    chart()->setTitle(TitleText());
}

void PerChart::AddCycle(int32_t received, double per) {
    const double cycle = static_cast<double>(perSeries_->count() + 1);
    perSeries_->append(cycle, per);
    receivedSeries_->append(cycle, received);
    perSum_ += per;
    FitAxes();
    chart()->setTitle(TitleText());
}

double PerChart::MeanPer() const {
    const int cycles = perSeries_->count();
    return cycles == 0 ? 0 : perSum_ / cycles;
}

QString PerChart::TitleText() const {
    const int cycles = perSeries_->count();
    if (cycles == 0)
        return QStringLiteral("PER per cycle");
    const QPointF per = perSeries_->at(cycles - 1);
    const QPointF received = receivedSeries_->at(cycles - 1);
    return QStringLiteral("Cycle %1: PER %2, %3 received \u00b7 mean PER %4")
        .arg(cycles)
        .arg(Figure(per.y()))
        .arg(static_cast<qint64>(received.y()))
        .arg(Figure(MeanPer()));
}

void PerChart::FitAxes() {
    const int cycles = std::max(perSeries_->count(), kMinCycleSpan);
    cycleAxis_->setRange(0, cycles);
    cycleAxis_->setTickInterval(std::ceil(cycles / 5.0));
    const auto [perLow, perHigh] = YRange(*perSeries_, 0, kMinPerSpan);
    perAxis_->setRange(perLow, perHigh);
    perAxis_->applyNiceNumbers();
    const auto [receivedLow, receivedHigh] = YRange(*receivedSeries_, 0, kNominalBurst);
    receivedAxis_->setRange(receivedLow, receivedHigh);
    receivedAxis_->applyNiceNumbers();
}
