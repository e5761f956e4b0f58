/*
 * Adds the "Results" menu, which opens the history window and switches the recording of runs on or
 * off. The switch starts from the choice kept in an INI file and writes each change back there.
 * The history window belongs to the main window and is the context of both connections, so they
 * end with it.
 */
#include "app/HistoryMenu.h"

#include "app/HistoryWindow.h"
#include "app/WindowRecords.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>

namespace {

constexpr const char *kRecordRunsKey = "results/record_runs";

} // namespace

HistoryWindow *AddHistoryMenu(QMainWindow &window, const std::filesystem::path &database,
                              WindowRecords &records, const std::filesystem::path &choices) {
    // Read before the menu is added; afterwards the bar would never be empty.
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
    // A database the window cannot write leaves nothing to choose.
    const bool usable = records.On();
    const QString choiceFile = QString::fromStdU16String(choices.u16string());
    if (usable && !choices.empty() &&
        !QSettings(choiceFile, QSettings::IniFormat).value(kRecordRunsKey, true).toBool())
        records.SetOn(false);
    QAction *record = menu->addAction(QStringLiteral("Record runs"));
    record->setObjectName(QStringLiteral("RecordRuns"));
    record->setCheckable(true);
    // Set before the connection below, so the starting state is not written back to the file.
    record->setChecked(records.On());
    record->setEnabled(usable);
    QObject::connect(record, &QAction::toggled, history, [&records, choiceFile](bool on) {
        records.SetOn(on);
        if (!choiceFile.isEmpty())
            QSettings(choiceFile, QSettings::IniFormat).setValue(kRecordRunsKey, on);
    });
    // A bar that already had entries took its height earlier.
    if (!hadBar) {
        const QSize client = window.size();
        window.resize(client.width(), client.height() + window.menuBar()->sizeHint().height());
    }
    return history;
}
