/*
 * Shows the bench's state as one line of text with a Stop button beside it. Show works out both
 * from its arguments alone, so a caller must pass the whole state each time.
 */
#include "app/RunStatus.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

RunStatus::RunStatus(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("RunStatus"));
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("RunStatusText"));
    stop_ = new QPushButton(QStringLiteral("Stop"), this);
    stop_->setObjectName(QStringLiteral("RunStatusStop"));
    stop_->setToolTip(QStringLiteral("Stop the PER run"));
    stop_->hide();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 0, 6, 0);
    row->addWidget(text_);
    row->addWidget(stop_);
}

void RunStatus::Show(const QString &running, int waiting, std::optional<int> perCycle) {
    // For example, "Read", 2 and cycle 3 give "Running: Read | 2 waiting | PER run: cycle 3"; with
    // nothing to tell the text is empty.
    QStringList parts;
    if (!running.isEmpty())
        parts << QStringLiteral("Running: %1").arg(running);
    if (waiting > 0)
        parts << QStringLiteral("%1 waiting").arg(waiting);
    if (perCycle)
        parts << (*perCycle == 0 ? QStringLiteral("PER run: starting")
                                 : QStringLiteral("PER run: cycle %1").arg(*perCycle));
    const QString text = parts.join(QStringLiteral(" | "));
    if (text != text_->text())
        text_->setText(text);
    // Cycle 0 counts as a run, so Stop is offered while it is starting.
    stop_->setVisible(perCycle.has_value());
}

QString RunStatus::Text() const {
    return text_->text();
}
