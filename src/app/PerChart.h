#pragma once
// The PER page's chart: the PER and the received count of every settled cycle of a run,
// with the last cycle's figures and the mean PER of the run in its title.

#include <QChartView>
#include <QList>
#include <QPointF>

#include <cstdint>
#include <utility>

class QLineSeries;
class QValueAxis;

class PerChart : public QChartView {
public:
    explicit PerChart(QWidget *parent = nullptr);

    // Forgets the cycles of the run before; the chart shows none at once.
    void Clear();
    // One settled cycle: its received count and its PER, as the log prints them. The chart
    // shows it at the event loop's next pass, together with any cycle added meanwhile.
    void AddCycle(int32_t received, double per);

    const QLineSeries &PerSeries() const { return *perSeries_; }
    const QLineSeries &ReceivedSeries() const { return *receivedSeries_; }
    // The mean PER of the cycles since the last Clear; 0 before the first.
    double MeanPer() const;

private:
    using Range = std::pair<double, double>;

    QString TitleText() const;
    void ScheduleUpdate();
    void UpdateChart();
    void FitAxes();
    static void SetRange(QValueAxis &axis, Range range, Range &shown);

    QLineSeries *perSeries_;
    QLineSeries *receivedSeries_;
    QValueAxis *cycleAxis_;
    QValueAxis *perAxis_;
    QValueAxis *receivedAxis_;
    // The cycles since Clear; the series catch up with them in UpdateChart.
    QList<QPointF> perPoints_;
    QList<QPointF> receivedPoints_;
    double perSum_ = 0;
    // The y spans the points need, and those the axes were last given.
    Range perSpan_;
    Range receivedSpan_;
    Range perShown_;
    Range receivedShown_;
    int64_t cycleSpanShown_ = 0;
    bool updatePending_ = false;
};
