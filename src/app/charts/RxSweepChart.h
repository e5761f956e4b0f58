#pragma once
// An RX sweep's chart: the RX count and the RSSI read at each channel, on axes of their own.

#include "app/charts/ChartLook.h"
#include "campaign/RxSweep.h"

#include <qcustomplot.h>

namespace kestran::app {

class RxSweepChart final : public QCustomPlot {
public:
    explicit RxSweepChart(QWidget *parent = nullptr);

    void Clear();
    // A channel read; what could not be read gets no point.
    void AddPoint(const kestran::campaign::RxPoint &point);

    QList<QPointF> CountPoints() const { return LinePoints(*count_); }
    QList<QPointF> RssiPoints() const { return LinePoints(*rssi_); }

private:
    QCPGraph *count_;
    QCPGraph *rssi_;
};

} // namespace kestran::app
