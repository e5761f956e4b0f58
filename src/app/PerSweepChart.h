#pragma once
// A PER sweep's chart: the PER of each point against its channel, one line for each power and
// mode the sweep set.

#include "campaign/PerCampaign.h"

#include <QChartView>
#include <QMap>

class QLineSeries;
class QValueAxis;

class PerSweepChart final : public QChartView {
public:
    explicit PerSweepChart(QWidget *parent = nullptr);

    void Clear();
    // A point that ended; one without a complete cycle has no PER to show.
    void AddPoint(const kestran::campaign::PerPointResult &point);

    // The lines in order of their names: "PER", or the power and mode their points were set to.
    QList<const QLineSeries *> Series() const;

private:
    QLineSeries &SeriesFor(const kestran::per::PerSetting &setting);
    void FitPerAxis();

    QValueAxis *channelAxis_;
    QValueAxis *perAxis_;
    QMap<QString, QLineSeries *> series_;
    double perMax_ = 0;
};
