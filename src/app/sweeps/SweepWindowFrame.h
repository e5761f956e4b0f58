#pragma once
// What the sweep windows share: their fields in a form on top, Start, Stop and a status line
// below them, and the chart, whose saved files are captioned with what the sweep asked for.

#include "app/charts/ChartSaving.h"
#include "link/Outcome.h"

#include <functional>

class QCustomPlot;
class QFormLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace kestran::app {

struct SweepButtons {
    QPushButton *start;
    QPushButton *stop;
    QLabel *status;
};

struct SweepFrame {
    QFormLayout *fields;             // filled by the window
    QCustomPlot *chart;              // a child of the window
    QString kind;                    // in the saved files' names: "per-sweep"
    std::function<QString()> asked;  // the caption's setting: what the sweep asked for
    std::function<CsvTable()> table; // the chart's data
};

// The status line at a sweep's end: "Done: 5 points", "Ended after 2 of 5 points: why".
QString SweepEndText(const kestran::link::Outcome &outcome, size_t done, size_t planned,
                     const QString &unit);

// Lays `window` out and connects Start and Stop to `start` and `stop`.
SweepButtons BuildSweepWindow(QWidget &window, const SweepFrame &frame, const SaveHooks &saving,
                              std::function<void()> start, std::function<void()> stop);

} // namespace kestran::app
