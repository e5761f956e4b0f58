#pragma once
// The PER page's chart: the PER and the received count of every settled cycle of a run,
// with the last cycle's figures and the mean PER of the run in its title.

#include "app/charts/ChartLook.h"
#include "campaign/PerSummary.h"

#include <qcustomplot.h>

#include <QList>
#include <QPointF>

#include <cstdint>
#include <utility>

namespace kestran::app {

class PerChart : public QCustomPlot {
public:
    explicit PerChart(QWidget *parent = nullptr);

    // Forgets the cycles of the run before; the chart shows none at once.
    void Clear();
    // One settled cycle: its received count and its PER, as the log prints them. The chart
    // shows it at the event loop's next pass, together with any cycle added meanwhile.
    void AddCycle(int32_t received, double per);
    // A cycle whose count could not be read: no point, but the title counts it.
    void AddCycleWithoutCount();
    // A cycle as its run settled it: either of the above, by whether its count was read.
    void AddCycle(const kestran::campaign::CycleRow &row);

    // What the chart shows: a point for each cycle, and the title.
    QList<QPointF> PerPoints() const { return LinePoints(*perLine_); }
    QList<QPointF> ReceivedPoints() const { return LinePoints(*receivedLine_); }
    QString Title() const { return title_->text(); }
    // The line under the title: "Boards: 2480 MHz, -18dbm, BLE_2M" (per::SettingText).
    void ShowBoards(const QString &setting);
    QString Boards() const { return boards_->text(); }
    // The mean PER of the cycles since the last Clear; 0 before the first.
    double MeanPer() const;
    // The cycles since the last Clear, with a count or without.
    qsizetype Cycles() const { return cycles_.size() + cyclesWithoutCount_; }
    // A dashed line before the next cycle: the boards' setting changed there.
    void MarkSettingChange();
    // Where the lines stand, in cycles.
    QList<double> SettingChanges() const { return settingChanges_; }

private:
    using Range = std::pair<double, double>;

    QString TitleText() const;
    void ScheduleUpdate();
    void UpdateChart();
    void FitAxes();
    static void SetRange(QCPAxis &axis, Range range, Range &shown);

    QCPTextElement *title_;
    QCPTextElement *boards_;
    QCPGraph *perLine_;
    QCPGraph *receivedLine_;
    QSharedPointer<QCPAxisTickerFixed> cycleTicks_;
    // The cycles since Clear; the lines catch up with them in UpdateChart.
    QVector<double> cycles_;
    QVector<double> pers_;
    QVector<double> receivedCounts_;
    double perSum_ = 0;
    QList<double> settingChanges_;
    int64_t cyclesWithoutCount_ = 0;
    // The y spans the points need, and those the axes were last given.
    Range perSpan_;
    Range receivedSpan_;
    Range perShown_;
    Range receivedShown_;
    int64_t cycleSpanShown_ = 0;
    bool updatePending_ = false;
};

} // namespace kestran::app
