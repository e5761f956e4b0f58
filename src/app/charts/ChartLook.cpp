#include "app/charts/ChartLook.h"

#include <qcustomplot.h>

#include <array>
#include <cmath>

namespace kestran::app {

namespace {

// Told apart also by who cannot tell red from green.
constexpr std::array kLineColours = {QColor(0x1F, 0x5F, 0xB4), QColor(0xD9, 0x6C, 0x06),
                                     QColor(0x2E, 0x8B, 0x57), QColor(0x8E, 0x44, 0xAD),
                                     QColor(0x7F, 0x7F, 0x7F), QColor(0xB0, 0x30, 0x30)};
constexpr double kPointPixels = 5;
// About as many ticks as the axis's own ticker places.
constexpr double kRoundSteps = 5;

} // namespace

QFont PixelFont(const QFont &base, int pixels, bool bold) {
    QFont font = base;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

void LabelAxis(QCPAxis &axis, const QString &text, const QFont &font) {
    axis.setLabel(text);
    axis.setLabelFont(font);
    axis.setTickLabelFont(font);
    axis.setVisible(true);
}

QCPTextElement *AddTitle(QCustomPlot &plot, const QString &text, const QFont &font) {
    plot.plotLayout()->insertRow(0);
    auto *title = new QCPTextElement(&plot, text, font);
    plot.plotLayout()->addElement(0, 0, title);
    return title;
}

void PutLegendBelow(QCustomPlot &plot, const QFont &font) {
    auto *row = new QCPLayoutGrid;
    const int below = plot.plotLayout()->rowCount();
    plot.plotLayout()->addElement(below, 0, row);
    // As little height as the legend needs; the plot takes the rest.
    plot.plotLayout()->setRowStretchFactor(below, 0.001);
    // Without a bound of its own, a legend with no line yet would bound the plot's width by
    // its own, a few pixels.
    row->setMaximumSize(QWIDGETSIZE_MAX - 1, QWIDGETSIZE_MAX);
    row->addElement(0, 0, plot.legend);
    plot.legend->setFillOrder(QCPLegend::foColumnsFirst);
    plot.legend->setFont(font);
    plot.legend->setBorderPen(Qt::NoPen);
    plot.legend->setBrush(Qt::NoBrush);
    plot.legend->setVisible(true);
}

QCPGraph *AddLine(QCustomPlot &plot, const QString &name, QCPAxis *key, QCPAxis *value) {
    const QColor colour =
        kLineColours[static_cast<size_t>(plot.graphCount()) % kLineColours.size()];
    QCPGraph *line = plot.addGraph(key, value);
    line->setName(name);
    line->setPen(QPen(colour, 1.5));
    line->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, colour, kPointPixels));
    return line;
}

QList<QPointF> LinePoints(const QCPGraph &line) {
    QList<QPointF> points;
    for (const QCPGraphData &point : *line.data())
        points.append({point.key, point.value});
    return points;
}

void SetRoundRange(QCPAxis &axis, double lower, double upper) {
    const double raw = (upper - lower) / kRoundSteps;
    double step = 1;
    if (raw > 0) {
        const double decade = std::pow(10.0, std::floor(std::log10(raw)));
        step = decade * 10;
        for (const double factor : {1.0, 2.0, 2.5, 5.0})
            if (raw <= factor * decade) {
                step = factor * decade;
                break;
            }
    }
    axis.setRange(std::floor(lower / step) * step, std::ceil(upper / step) * step);
}

} // namespace kestran::app
