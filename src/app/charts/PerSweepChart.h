#pragma once
// A PER sweep's chart: the PER of each point against its channel, one line for each power and
// mode the sweep set.

#include "app/charts/ChartLook.h"
#include "campaign/PerCampaign.h"

#include <qcustomplot.h>

#include <QMap>

namespace kestran::app {

class PerSweepChart final : public QCustomPlot {
public:
    explicit PerSweepChart(QWidget *parent = nullptr);

    void Clear();
    // A point that ended; one without a complete cycle has no PER to show.
    void AddPoint(const kestran::campaign::PerPointResult &point);

    struct Line {
        QString name;
        QList<QPointF> points;
    };
    // The lines in order of their names: "PER", or the power and mode their points were set to.
    QList<Line> Lines() const;

private:
    QCPGraph &LineFor(const kestran::per::PerSetting &setting);
    void FitPerAxis();

    QMap<QString, QCPGraph *> lines_;
    double perMax_ = 0;
};

} // namespace kestran::app
