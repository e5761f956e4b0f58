#pragma once
// What the sweep windows share: their fields in a form on top, Start, Stop and a status line
// below them, and the chart, whose saved files are captioned with what the sweep asked for.

#include "app/ChartSaving.h"

#include <functional>

class QCustomPlot;
class QFormLayout;
class QLabel;
class QPushButton;
class QWidget;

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

// Lays `window` out and connects Start and Stop to `start` and `stop`.
SweepButtons BuildSweepWindow(QWidget &window, const SweepFrame &frame, const SaveHooks &saving,
                              std::function<void()> start, std::function<void()> stop);
