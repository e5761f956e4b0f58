#include "app/widgets/RunStatus.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace kestran::app {

namespace {

// Names shown of the clicks waiting; the count says how many there are in all.
constexpr qsizetype kWaitingNamesShown = 4;

QString WaitingText(const QStringList &waiting) {
    QString text = QStringLiteral("%1 waiting: %2")
                       .arg(waiting.size())
                       .arg(waiting.mid(0, kWaitingNamesShown).join(QStringLiteral(", ")));
    if (waiting.size() > kWaitingNamesShown)
        text += QStringLiteral(", ...");
    return text;
}

} // namespace

RunStatus::RunStatus(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("RunStatus"));
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("RunStatusText"));
    stop_ = new QPushButton(QStringLiteral("Stop"), this);
    stop_->setObjectName(QStringLiteral("RunStatusStop"));
    stop_->setToolTip(QStringLiteral("End the command under way, drop the clicks waiting, and "
                                     "stop the PER run and sweep (Esc)"));
    // The bar keeps its height whether or not there is something to stop.
    QSizePolicy keep = stop_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    stop_->setSizePolicy(keep);
    stop_->hide();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 0, 6, 0);
    row->addWidget(text_);
    row->addWidget(stop_);
}

void RunStatus::Show(const State &state) {
    QStringList parts;
    if (!state.running.isEmpty())
        parts << QStringLiteral("Running: %1").arg(state.running);
    if (!state.waiting.isEmpty())
        parts << WaitingText(state.waiting);
    if (state.perCycle)
        parts << (*state.perCycle == 0 ? QStringLiteral("PER run: starting")
                                       : QStringLiteral("PER run: cycle %1").arg(*state.perCycle));
    if (!state.sweep.isEmpty())
        parts << QStringLiteral("PER sweep: %1").arg(state.sweep);
    const QString text = parts.join(QStringLiteral(" | "));
    if (text != text_->text())
        text_->setText(text);
    // Hidden with the focus, it would hand it on to the chip selector, where one arrow key
    // changes the chip.
    if (parts.isEmpty() && stop_->hasFocus())
        stop_->clearFocus();
    stop_->setVisible(!parts.isEmpty());
}

QString RunStatus::Text() const {
    return text_->text();
}

} // namespace kestran::app
