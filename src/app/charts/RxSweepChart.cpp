/*
 * Plots two graphs over one channel axis, the count against the left axis and the RSSI against the
 * right, so that neither scale flattens the other. The graphs last as long as the chart: Clear
 * only empties their data, and AddPoint appends to it. The ranges Clear sets are the least the
 * axes span, and AddPoint widens them to fit the data.
 */
#include "app/charts/RxSweepChart.h"

namespace kestran::app {

namespace {

constexpr int kTitlePixels = 12;
constexpr int kLabelPixels = 11;

} // namespace

RxSweepChart::RxSweepChart(QWidget *parent) : QCustomPlot(parent) {
    const QFont labels = PixelFont(font(), kLabelPixels);
    AddTitle(*this, QStringLiteral("RX count and RSSI per channel"),
             PixelFont(font(), kTitlePixels, true));
    PutLegendBelow(*this, labels);
    LabelAxis(*xAxis, QStringLiteral("channel (MHz)"), labels);
    LabelAxis(*yAxis, QStringLiteral("RX count"), labels);
    LabelAxis(*yAxis2, QStringLiteral("RSSI (dBm)"), labels);
    count_ = AddLine(*this, QStringLiteral("RX count"), xAxis, yAxis);
    rssi_ = AddLine(*this, QStringLiteral("RSSI"), xAxis, yAxis2);
    setFocusPolicy(Qt::NoFocus);
    Clear();
}

void RxSweepChart::Clear() {
    count_->data()->clear();
    rssi_->data()->clear();
    SetRoundRange(*xAxis, 2400, 2480);
    SetRoundRange(*yAxis, 0, 1000);
    SetRoundRange(*yAxis2, -100, 0);
    replot();
}

void RxSweepChart::AddPoint(const kestran::campaign::RxPoint &point) {
    if (point.rxCount)
        count_->addData(point.channelMhz, *point.rxCount);
    if (point.rssiDbm)
        rssi_->addData(point.channelMhz, *point.rssiDbm);
    // Each range query overwrites this flag and sets it to false for a graph without points, whose
    // axis then keeps its range.
    bool found = false;
    const QCPRange channels = count_->getKeyRange(found);
    if (found)
        SetRoundRange(*xAxis, std::min(channels.lower, 2400.0), std::max(channels.upper, 2480.0));
    const QCPRange counts = count_->getValueRange(found);
    // A highest count of 1500 asks for 0 to 1500, while one of 300 keeps 0 to 1000.
    if (found)
        SetRoundRange(*yAxis, std::min(counts.lower, 0.0), std::max(counts.upper, 1000.0));
    const QCPRange rssi = rssi_->getValueRange(found);
    if (found)
        SetRoundRange(*yAxis2, std::min(rssi.lower, -100.0), std::max(rssi.upper, 0.0));
    replot();
}

} // namespace kestran::app
