#pragma once
// The figures of the PER run so far, beside its chart: cycles, packets sent and received, the
// PER figures and the duration, as the core words them for the log.

#include "campaign/PerSummary.h"

#include <QFrame>
#include <QList>
#include <QStringList>

class QLabel;

class PerSummaryPanel final : public QFrame {
public:
    explicit PerSummaryPanel(QWidget *parent = nullptr);

    void Show(const kestran::campaign::PerSummary &summary, char decimalSeparator);
    // What the panel shows, one "label: value" per figure, in order.
    QStringList Shown() const;

private:
    QList<QLabel *> labels_;
    QList<QLabel *> values_;
};
