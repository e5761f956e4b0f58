/*
 * Adds the Results menu to a main window and ties its actions to the history window, the report
 * writer and the window's recorder. What the report action asks or tells goes through hooks, so a
 * caller can replace any dialog with its own. The handlers hold references to the window and its
 * records, which must both live as long as the actions can fire. SendRunsToServer is separate from
 * the menu: it gives the window a background sender that the records notify when a run ends.
 */
#include "app/history/HistoryMenu.h"

#include "app/bench/WindowRecords.h"
#include "app/history/HistoryWindow.h"
#include "app/history/ReportDialog.h"

#include "results/server/BackgroundSender.h"
#include "results/server/StationServer.h"
#include "results/store/RunStore.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QStatusBar>
#include <QUrl>

namespace kestran::app {

namespace {

constexpr const char *kRecordRunsKey = "results/record_runs";
// How long the status bar tells why runs wait for the lab's server.
constexpr int kSendingToldForMs = 20000;

// The sender as a child of the window: it outlives the window's records, which tell it of
// their last run as they go.
struct SenderHolder final : QObject {
    // Takes over the sender. A widget deletes its children in its base destructor, after the
    // members of a derived window are gone, and the sender goes with this holder then.
    SenderHolder(std::unique_ptr<kestran::results::BackgroundSender> sender, QObject *parent)
        : QObject(parent), sender(std::move(sender)) {}
    std::unique_ptr<kestran::results::BackgroundSender> sender;
};

// Hooks the caller set are kept and the empty ones filled, so that afterwards all four can be
// called without a test, as AddReportAction does.
ReportHooks WithWindowsOwn(ReportHooks hooks, QMainWindow &window) {
    if (!hooks.ask)
        hooks.ask = [&window]() -> std::optional<results::ReportRequest> {
            ReportDialog dialog(&window);
            if (dialog.exec() != QDialog::Accepted)
                return std::nullopt;
            return dialog.Request();
        };
    if (!hooks.chooseFile)
        hooks.chooseFile = [&window] {
            return QFileDialog::getSaveFileName(&window, QStringLiteral("Save report"),
                                                QStringLiteral("kestran-report.html"),
                                                QStringLiteral("HTML (*.html)"));
        };
    if (!hooks.tell)
        hooks.tell = [&window](const QString &text) {
            QMessageBox::warning(&window, QCoreApplication::applicationName(), text);
        };
    if (!hooks.open)
        hooks.open = [](const QString &file) {
            QDesktopServices::openUrl(QUrl::fromLocalFile(file));
        };
    return hooks;
}

// Report...: the station's plans' runs, as kestran-cli report writes them.
void AddReportAction(QMenu &menu, QMainWindow &window, const std::filesystem::path &database,
                     const ReportHooks &hooks) {
    QAction *report = menu.addAction(QStringLiteral("Report..."));
    report->setObjectName(QStringLiteral("WriteReport"));
    // The database path and the hooks are copied because the handler runs long after this call has
    // returned. With the window as its context, the connection ends when the window does.
    QObject::connect(report, &QAction::triggered, &window, [&window, database, hooks] {
        std::optional<results::ReportRequest> request = hooks.ask();
        if (!request)
            return;
        const QString file = hooks.chooseFile();
        if (file.isEmpty())
            return;
        // Going through UTF-16 keeps letters outside the local 8-bit encoding intact in the path.
        request->html = std::filesystem::path(file.toStdU16String());
        request->programFolder =
            std::filesystem::path(QCoreApplication::applicationDirPath().toStdU16String());
        try {
            // The store is opened for this one report and closed at the end of the block. A
            // std::runtime_error from any step here goes to the tell hook, and the open hook is
            // reached only once the report has been written.
            results::RunStore store(database);
            results::SqliteReportSource source(store.Database(), request->filter);
            const results::ReportFigures figures =
                results::WriteReportFile(source, store.Database().Path().string(), *request);
            window.statusBar()->showMessage(
                QString::fromStdString(results::ReportWritten(figures, request->html)),
                kSendingToldForMs);
            hooks.open(file);
        } catch (const std::runtime_error &error) {
            hooks.tell(QString::fromStdString(error.what()));
        }
    });
}

} // namespace

HistoryWindow *AddHistoryMenu(QMainWindow &window, const std::filesystem::path &database,
                              WindowRecords &records, const std::filesystem::path &choices,
                              ReportHooks reporting) {
    // This has to be read before the menu is added, because from then on the bar is no longer
    // empty.
    const bool hadBar = !window.menuBar()->actions().isEmpty();
    const SaveHooks saving{
        [&window](const QString &caption, const QString &name, const QString &filter) {
            return QFileDialog::getSaveFileName(&window, caption, name, filter);
        },
        [&window](const QString &text) {
            QMessageBox::information(&window, QCoreApplication::applicationName(), text);
        }};
    // The main window owns the history window as its child; the pointer returned to the caller
    // carries no ownership.
    auto *history = new HistoryWindow(database, saving, &window);
    QMenu *menu = window.menuBar()->addMenu(QStringLiteral("&Results"));
    QAction *open = menu->addAction(QStringLiteral("History..."));
    open->setObjectName(QStringLiteral("OpenHistory"));
    QObject::connect(open, &QAction::triggered, history,
                     [history, &window] { history->ShowOver(window); });
    AddReportAction(*menu, window, database, WithWindowsOwn(std::move(reporting), window));
    // A database the window cannot write leaves nothing to choose.
    const bool usable = records.On();
    const QString choiceFile = QString::fromStdU16String(choices.u16string());
    // A file without the key counts as true, so recording stays on until the user has turned it
    // off.
    if (usable && !choices.empty() &&
        !QSettings(choiceFile, QSettings::IniFormat).value(kRecordRunsKey, true).toBool())
        records.SetOn(false);
    QAction *record = menu->addAction(QStringLiteral("Record runs"));
    record->setObjectName(QStringLiteral("RecordRuns"));
    record->setCheckable(true);
    record->setChecked(records.On());
    record->setEnabled(usable);
    // Connected after setChecked, so that showing the initial state neither calls SetOn nor writes
    // the choice file.
    QObject::connect(record, &QAction::toggled, history, [&records, choiceFile](bool on) {
        records.SetOn(on);
        if (!choiceFile.isEmpty())
            QSettings(choiceFile, QSettings::IniFormat).setValue(kRecordRunsKey, on);
    });
    if (!hadBar) {
        // The window grows by the bar's height so that its content keeps its room: 600 pixels with
        // a bar of 22 become 622.
        const QSize client = window.size();
        window.resize(client.width(), client.height() + window.menuBar()->sizeHint().height());
    }
    return history;
}

void SendRunsToServer(QMainWindow &window, const std::filesystem::path &database,
                      WindowRecords &records, const station::StationSettings &settings) {
    QStatusBar *bar = window.statusBar();
    // The sender may call this from another thread, so the text is queued to the application's own
    // thread, the only one that may touch widgets. The bar can be gone by the time the call runs;
    // the QPointer is then null and the text is dropped.
    const auto told = [bar = QPointer<QStatusBar>(bar)](const std::string &state) {
        QMetaObject::invokeMethod(
            qApp,
            [bar, text = QString::fromStdString(state)] {
                if (bar && !text.isEmpty())
                    bar->showMessage(text, kSendingToldForMs);
            },
            Qt::QueuedConnection);
    };
    try {
        // It stops when the window goes; runs left unsent go at the next start.
        auto *sender = new SenderHolder(
            std::make_unique<kestran::results::BackgroundSender>(
                database, kestran::results::StationServer(*settings.resultsServer, "", settings),
                told),
            &window);
        // The records get a plain pointer, valid for as long as the holder lives. This is reached
        // only if the sender could be built.
        records.TellRunEnded([sender = sender->sender.get()] { sender->RunEnded(); });
    } catch (const kestran::results::ServerTargetError &error) {
        // A server setting that cannot be used is told in the status bar, and the window goes on
        // without sending.
        told(error.what());
    }
}

} // namespace kestran::app
