#pragma once
// What the charts share on top of QCustomPlot: a title above the plot, the legend in a row
// below it, lines drawn with their points, each in a colour of its own, and the points a line
// shows.

#include <QList>
#include <QPointF>
#include <QString>

// `base` at `pixels` high, whatever the screen's resolution.

class QCPAxis;
class QCPGraph;
class QCPTextElement;
class QCustomPlot;
class QFont;

namespace kestran::app {

QFont PixelFont(const QFont &base, int pixels, bool bold = false);

// Shows `axis` with `text` as its label, in `font`.
void LabelAxis(QCPAxis &axis, const QString &text, const QFont &font);

// A title row above the plot; the returned element shows the title.
QCPTextElement *AddTitle(QCustomPlot &plot, const QString &text, const QFont &font);
// The legend in a row of its own below the plot, its entries side by side.
void PutLegendBelow(QCustomPlot &plot, const QFont &font);

// A line through its points, with the points marked, in the next colour of the plot.
QCPGraph *AddLine(QCustomPlot &plot, const QString &name, QCPAxis *key, QCPAxis *value);
QList<QPointF> LinePoints(const QCPGraph &line);

// The axis spans [lower, upper] widened to round numbers.
void SetRoundRange(QCPAxis &axis, double lower, double upper);

} // namespace kestran::app
