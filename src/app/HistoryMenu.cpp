#include "app/HistoryMenu.h"

#include "app/HistoryWindow.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMenuBar>
#include <QMessageBox>

HistoryWindow *AddHistoryMenu(QMainWindow &window, const std::filesystem::path &database) {
    const bool hadBar = !window.menuBar()->actions().isEmpty();
    const SaveHooks saving{
        [&window](const QString &caption, const QString &name, const QString &filter) {
            return QFileDialog::getSaveFileName(&window, caption, name, filter);
        },
        [&window](const QString &text) {
            QMessageBox::information(&window, QCoreApplication::applicationName(), text);
        }};
    auto *history = new HistoryWindow(database, saving, &window);
    QMenu *menu = window.menuBar()->addMenu(QStringLiteral("&Results"));
    QAction *open = menu->addAction(QStringLiteral("History..."));
    open->setObjectName(QStringLiteral("OpenHistory"));
    QObject::connect(open, &QAction::triggered, history, [history] {
        history->Refresh();
        history->show();
        history->raise();
    });
    if (!hadBar) {
        const QSize client = window.size();
        window.resize(client.width(), client.height() + window.menuBar()->sizeHint().height());
    }
    return history;
}
