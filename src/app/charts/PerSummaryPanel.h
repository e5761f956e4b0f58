#pragma once
// The figures of the PER run so far, beside its chart: the boards' setting above cycles,
// packets sent and received, the PER figures and the duration, as the core words them for
// the log.

#include "campaign/PerSummary.h"

#include <QFrame>
#include <QList>
#include <QStringList>

class QLabel;

namespace kestran::app {

class PerSummaryPanel final : public QFrame {
public:
    explicit PerSummaryPanel(QWidget *parent = nullptr);

    void Show(const kestran::campaign::PerSummary &summary, char decimalSeparator);
    // "Boards: 2480 MHz, -18dbm, BLE_2M" (per::SettingText).
    void ShowBoards(const QString &setting);
    // What the panel shows, one "label: value" per figure, in order.
    QStringList Shown() const;
    QString Boards() const;

private:
    QLabel *boards_;
    QList<QLabel *> labels_;
    QList<QLabel *> values_;
};

} // namespace kestran::app
