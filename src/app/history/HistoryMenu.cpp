#include "app/history/HistoryMenu.h"

#include "app/bench/WindowRecords.h"
#include "app/history/HistoryWindow.h"

#include "results/server/BackgroundSender.h"
#include "results/server/StationServer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QStatusBar>

namespace kestran::app {

namespace {

constexpr const char *kRecordRunsKey = "results/record_runs";
// How long the status bar tells why runs wait for the lab's server.
constexpr int kSendingToldForMs = 20000;

// The sender as a child of the window: it outlives the window's records, which tell it of
// their last run as they go.
struct SenderHolder final : QObject {
    SenderHolder(std::unique_ptr<kestran::results::BackgroundSender> sender, QObject *parent)
        : QObject(parent), sender(std::move(sender)) {}
    std::unique_ptr<kestran::results::BackgroundSender> sender;
};

} // namespace

HistoryWindow *AddHistoryMenu(QMainWindow &window, const std::filesystem::path &database,
                              WindowRecords &records, const std::filesystem::path &choices) {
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
    QObject::connect(open, &QAction::triggered, history,
                     [history, &window] { history->ShowOver(window); });
    // A database the window cannot write leaves nothing to choose.
    const bool usable = records.On();
    const QString choiceFile = QString::fromStdU16String(choices.u16string());
    if (usable && !choices.empty() &&
        !QSettings(choiceFile, QSettings::IniFormat).value(kRecordRunsKey, true).toBool())
        records.SetOn(false);
    QAction *record = menu->addAction(QStringLiteral("Record runs"));
    record->setObjectName(QStringLiteral("RecordRuns"));
    record->setCheckable(true);
    record->setChecked(records.On());
    record->setEnabled(usable);
    QObject::connect(record, &QAction::toggled, history, [&records, choiceFile](bool on) {
        records.SetOn(on);
        if (!choiceFile.isEmpty())
            QSettings(choiceFile, QSettings::IniFormat).setValue(kRecordRunsKey, on);
    });
    if (!hadBar) {
        const QSize client = window.size();
        window.resize(client.width(), client.height() + window.menuBar()->sizeHint().height());
    }
    return history;
}

void SendRunsToServer(QMainWindow &window, const std::filesystem::path &database,
                      WindowRecords &records, const station::StationSettings &settings) {
    QStatusBar *bar = window.statusBar();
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
        records.TellRunEnded([sender = sender->sender.get()] { sender->RunEnded(); });
    } catch (const kestran::results::ServerTargetError &error) {
        told(error.what());
    }
}

} // namespace kestran::app
