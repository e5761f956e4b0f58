/*
 * Builds the common body of a sweep window and words the line that closes a sweep. The widgets
 * made here are children of the window, which therefore deletes them, and the caller gets plain
 * pointers to use.
 */
#include "app/sweeps/SweepWindowFrame.h"

#include "app/QtText.h"

#include <qcustomplot.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestran::app {

SweepButtons BuildSweepWindow(QWidget &window, const SweepFrame &frame, const SaveHooks &saving,
                              std::function<void()> start, std::function<void()> stop) {
    SweepButtons buttons{new QPushButton(QStringLiteral("Start"), &window),
                         new QPushButton(QStringLiteral("Stop"), &window), new QLabel(&window)};
    frame.chart->setMinimumSize(560, 360);
    SaveHooks sweepSaving = saving;
    // Both functions are copied into the lambda, as it outlives this call. Each time it runs it
    // takes the caller's context, or a blank one where none was given, and overwrites only the
    // setting, so the caption follows the latest sweep.
    sweepSaving.context = [context = saving.context, asked = frame.asked] {
        SaveContext about = context ? context() : SaveContext{};
        about.setting = asked();
        return about;
    };
    AddSaveActions(*frame.chart, frame.kind, sweepSaving, frame.table);

    auto *row = new QHBoxLayout;
    row->addWidget(buttons.start);
    row->addWidget(buttons.stop);
    row->addWidget(buttons.status, 1);
    auto *layout = new QVBoxLayout(&window);
    layout->addLayout(frame.fields);
    layout->addLayout(row);
    layout->addWidget(frame.chart, 1);
    // Passing the window as context ends the connection when the window is destroyed.
    QObject::connect(buttons.start, &QPushButton::clicked, &window, std::move(start));
    QObject::connect(buttons.stop, &QPushButton::clicked, &window, std::move(stop));
    return buttons;
}

QString SweepEndText(const kestran::link::Outcome &outcome, size_t done, size_t planned,
                     const QString &unit) {
    // Why() is asked only of an outcome that failed.
    if (outcome.Ok())
        return QStringLiteral("Done: %1 %2").arg(done).arg(unit);
    return QStringLiteral("Ended after %1 of %2 %3: %4")
        .arg(done)
        .arg(planned)
        .arg(unit, ToQString(kestran::link::FailureText(outcome.Why())));
}

} // namespace kestran::app
