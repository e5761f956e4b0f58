/*
 * Draws a PER run as it goes, with PER on the left axis and the received count on the right, both
 * over the cycle number. Added cycles only change the stored vectors, sums and spans and then ask
 * for an update; UpdateChart later hands the data to the lines, fits the axes, sets the title and
 * draws. The spans only widen until Clear resets them, so the value axes do not shrink during a
 * run.
 */
#include "app/charts/PerChart.h"

#include "per/PerRun.h"

#include <QLocale>
#include <QMetaObject>

#include <algorithm>
#include <cstdint>

namespace kestran::app {

namespace {

constexpr int kTitlePixels = 12;
constexpr int kLabelPixels = 11;
// Small PERs stay readable: the PER axis spans at least this much.
constexpr double kMinPerSpan = 0.05;
constexpr int kMinCycleSpan = 10;
// The spans from CycleSpan all divide evenly by this: 10, 20 and 50 give steps of 2, 4 and 10.
constexpr int kCycleTicks = 5;

void Whole(QCPAxis &axis) {
    axis.setNumberFormat(QStringLiteral("f"));
    axis.setNumberPrecision(0);
}

// `span` widened to hold `y`.
std::pair<double, double> Widened(std::pair<double, double> span, double y) {
    return {std::min(span.first, y), std::max(span.second, y)};
}

// The cycle axis's span for `cycles` points: the first of 10, 20, 50, 100, 200, 500...
// that holds them, so that a long run moves the axis, and lays the chart out again,
// only now and then.
int64_t CycleSpan(int64_t cycles) {
    // The loop ends only by returning. For 130 cycles the spans 10, 20, 50 and 100 are too short
    // and 200 is returned; for none it is 10.
    for (int64_t decade = kMinCycleSpan;; decade *= 10)
        for (const int64_t span : {decade, 2 * decade, 5 * decade})
            if (cycles <= span)
                return span;
}

QString Figure(double value) {
    return QLocale().toString(value, 'g', 4);
}

} // namespace

PerChart::PerChart(QWidget *parent) : QCustomPlot(parent) {
    const QFont labels = PixelFont(font(), kLabelPixels);
    title_ = AddTitle(*this, QString(), PixelFont(font(), kTitlePixels, true));
    // The title has pushed the plot down to row 1; this row pushes it to row 2, so the boards'
    // text stands between them. The legend then goes below the last row.
    plotLayout()->insertRow(1);
    boards_ = new QCPTextElement(this, QString(), labels);
    plotLayout()->addElement(1, 0, boards_);
    PutLegendBelow(*this, labels);
    plotLayout()->setMargins(QMargins(4, 4, 4, 4));
    LabelAxis(*xAxis, QStringLiteral("cycle"), labels);
    Whole(*xAxis);
    cycleTicks_.reset(new QCPAxisTickerFixed);
    // Keeps the ticker to exactly the step that FitAxes sets.
    cycleTicks_->setScaleStrategy(QCPAxisTickerFixed::ssNone);
    xAxis->setTicker(cycleTicks_);
    LabelAxis(*yAxis, QStringLiteral("PER"), labels);
    LabelAxis(*yAxis2, QStringLiteral("received"), labels);
    Whole(*yAxis2);
    perLine_ = AddLine(*this, QStringLiteral("PER"), xAxis, yAxis);
    receivedLine_ = AddLine(*this, QStringLiteral("received"), xAxis, yAxis2);
    // A picture, not a control: the keyboard passes it by.
    setFocusPolicy(Qt::NoFocus);
    // Must stay last: it updates the chart at once, which uses the title, both lines and the
    // ticker created above.
    Clear();
}

void PerChart::Clear() {
    // Removes the marks of setting changes. The boards' text is a layout element and not an item,
    // so it stays.
    clearItems();
    settingChanges_.clear();
    cycles_.clear();
    pers_.clear();
    receivedCounts_.clear();
    perSum_ = 0;
    cyclesWithoutCount_ = 0;
    perSpan_ = {0, kMinPerSpan};
    receivedSpan_ = {0, kestran::per::kBurstPackets};
    UpdateChart();
}

void PerChart::AddCycle(int32_t received, double per) {
    // Only cycles with a count are numbered: after two of them and one without a count, the next
    // is still cycle 3. The three vectors must grow together, since the lines pair them by index.
    cycles_.append(static_cast<double>(cycles_.size() + 1));
    pers_.append(per);
    receivedCounts_.append(received);
    perSum_ += per;
    perSpan_ = Widened(perSpan_, per);
    receivedSpan_ = Widened(receivedSpan_, received);
    ScheduleUpdate();
}

void PerChart::ShowBoards(const QString &setting) {
    boards_->setText(QStringLiteral("Boards: ") + setting);
    ScheduleUpdate();
}

void PerChart::MarkSettingChange() {
    // Half a cycle past the last one: after 7 cycles the mark stands at 7.5, between the points of
    // 7 and 8.
    const double at = static_cast<double>(cycles_.size()) + 0.5;
    settingChanges_.append(at);
    auto *line = new QCPItemStraightLine(this);
    // A straight line has no ends, so these two points only make it vertical and it crosses the
    // plot at any PER range.
    line->point1->setCoords(at, 0);
    line->point2->setCoords(at, 1);
    line->setPen(QPen(Qt::gray, 1, Qt::DashLine));
    auto *label = new QCPItemText(this);
    // The height is a share of the axis rectangle, with 0 at its top, so the label stays there
    // when the PER axis changes; its x still follows the cycles.
    label->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
    label->position->setCoords(at, 0);
    label->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setText(QStringLiteral(" setting changed"));
    label->setColor(Qt::gray);
    ScheduleUpdate();
}

void PerChart::AddCycleWithoutCount() {
    ++cyclesWithoutCount_;
    ScheduleUpdate();
}

void PerChart::AddCycle(const kestran::campaign::CycleRow &row) {
    // A row lacking either figure counts as a cycle without a count and adds no point.
    if (row.received && row.per)
        AddCycle(*row.received, *row.per);
    else
        AddCycleWithoutCount();
}

// Uses the running sum, so a long run is not added up again at each update. Every counted cycle
// weighs the same: 0.01 and 0.03 give 0.02.
double PerChart::MeanPer() const {
    const qsizetype cycles = cycles_.size();
    return cycles == 0 ? 0 : perSum_ / static_cast<double>(cycles);
}

QString PerChart::TitleText() const {
    QString title = cycles_.isEmpty()
                        ? QStringLiteral("PER per cycle")
                        : QStringLiteral("Cycle %1: PER %2, %3 received \u00b7 mean PER %4")
                              .arg(cycles_.size())
                              .arg(Figure(pers_.last()))
                              .arg(static_cast<qint64>(receivedCounts_.last()))
                              .arg(Figure(MeanPer()));
    if (cyclesWithoutCount_ > 0)
        title +=
            QStringLiteral("\n%1 %2 without a count")
                .arg(cyclesWithoutCount_)
                .arg(cyclesWithoutCount_ == 1 ? QStringLiteral("cycle") : QStringLiteral("cycles"));
    return title;
}

// Drawing the chart again costs far more than a meter tick, and cycles can settle faster
// than anyone looks: one update per event-loop pass covers them all.
void PerChart::ScheduleUpdate() {
    if (updatePending_)
        return;
    updatePending_ = true;
    QMetaObject::invokeMethod(this, &PerChart::UpdateChart, Qt::QueuedConnection);
}

void PerChart::UpdateChart() {
    // Cleared first, so that a cycle added from here on queues an update of its own.
    updatePending_ = false;
    // The cycles come in order: the lines take them as they are, unsorted.
    perLine_->setData(cycles_, pers_, true);
    receivedLine_->setData(cycles_, receivedCounts_, true);
    // The ranges must be set before replot, which draws with them.
    FitAxes();
    title_->setText(TitleText());
    replot();
}

// `shown` holds the range before rounding, so an unchanged span is recognised without rounding
// again. A span of 0 to 0.07 is shown as 0 to 0.08, in steps of 0.02.
void PerChart::SetRange(QCPAxis &axis, Range range, Range &shown) {
    if (range == shown)
        return;
    shown = range;
    SetRoundRange(axis, range.first, range.second);
}

void PerChart::FitAxes() {
    // The range and the tick step change together: at 130 cycles the axis ends at 200 with a tick
    // every 40.
    const int64_t span = CycleSpan(cycles_.size());
    if (span != cycleSpanShown_) {
        cycleSpanShown_ = span;
        xAxis->setRange(0, static_cast<double>(span));
        cycleTicks_->setTickStep(static_cast<double>(span / kCycleTicks));
    }
    SetRange(*yAxis, perSpan_, perShown_);
    SetRange(*yAxis2, receivedSpan_, receivedShown_);
}

} // namespace kestran::app
