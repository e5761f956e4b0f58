#pragma once
// The PER page's chart: the PER and the received count of every settled cycle of a run,
// with the last cycle's figures and the mean PER of the run in its title.

#include <QChartView>

#include <cstdint>

class QLineSeries;
class QValueAxis;

class PerChart : public QChartView {
public:
    explicit PerChart(QWidget *parent = nullptr);

    // Forgets the cycles of the run before.
    void Clear();
    // One settled cycle: its received count and its PER, as the log prints them.
    void AddCycle(int32_t received, double per);

    const QLineSeries &PerSeries() const { return *perSeries_; }
    const QLineSeries &ReceivedSeries() const { return *receivedSeries_; }
    // The mean PER of the cycles since the last Clear; 0 before the first.
    double MeanPer() const;

private:
    QString TitleText() const;
    void FitAxes();

    QLineSeries *perSeries_;
    QLineSeries *receivedSeries_;
    QValueAxis *cycleAxis_;
    QValueAxis *perAxis_;
    QValueAxis *receivedAxis_;
    double perSum_ = 0;
};
