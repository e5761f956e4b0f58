// Entry point: the look, the adapter backend, the main window and its message loop.

#include "app/ClickScript.h"
#include "app/CommandLine.h"
#include "app/QtText.h"
#include "app/bench/BenchMenu.h"
#include "app/history/HistoryMenu.h"
#include "app/station/StationMode.h"
#include "app/widgets/PageFit.h"
#include "app/widgets/SilverLook.h"
#include "app/window/Unit1.h"
#include "platform/Clock.h"
#include "results/AdapterText.h"
#include "results/RunSink.h"
#include "station/Settings.h"
#include "station/Station.h"

#include <QApplication>
#include <QMessageBox>
#include <QTabWidget>

#include <exception>
#include <iostream>

using namespace kestran::app;

namespace {

// scripts/screenshot photographs each page: KESTRAN_START_PAGE names the page (RF, PM, PER)
// to bring to the front once the window stands. The operator never sets it.
void ShowStartPage(TForm1 &form) {
    // Matched against the pages' object names; an unset variable or an unknown name leaves the
    // front page as it is.
    const QString name = qEnvironmentVariable("KESTRAN_START_PAGE");
    if (QWidget *page = name.isEmpty() ? nullptr : form.PageControl1->findChild<QWidget *>(name))
        form.PageControl1->setCurrentWidget(page);
}

// The result is the exit status for main to return. A message box needs a QApplication, so this is
// called only once one exists.
int ShowFatal(const QString &text) {
    QMessageBox::critical(nullptr, QCoreApplication::applicationName(), text);
    return 1;
}

} // namespace

int main(int argc, char *argv[]) {
    // --version and --help need no display: answered before Qt looks for one.
    const QStringList raw = QStringList(argv + (argc > 0 ? 1 : 0), argv + argc);
    // The raw arguments may still hold options meant for Qt, such as -platform, so others are
    // ignored in this pass.
    if (auto status = AnswerInsteadOfWindow(ParseWindowCommandLine(raw), OtherArguments::Ignore,
                                            std::cout, std::cerr))
        return *status;
    QApplication app(argc, argv);
    // Read a second time because QApplication has taken its own options out; whatever is still
    // unknown can now be refused.
    const WindowCommandLine commandLine =
        ParseWindowCommandLine(QCoreApplication::arguments().mid(1));
    if (auto status =
            AnswerInsteadOfWindow(commandLine, OtherArguments::Refuse, std::cout, std::cerr))
        return *status;
    QApplication::setApplicationName(QStringLiteral("Kestran"));
    ApplySilverLook(app);
    // The application object lives outside the try block. An exception destroys the form and the
    // station on its way out, yet the handlers can still show a message box.
    try {
        kestran::platform::RealClock wall;
        // Declared before the form that is built on it, so it is destroyed after the form.
        kestran::station::Station station(
            kestran::station::ChooseBackend({.perSeed = wall.Tick()}));
        const kestran::station::StationSettings settings = kestran::station::ReadStationSettings();
        FormOptions options{station, {}, {}, commandLine.profileFolder};
        // The records get a database only if this build keeps runs and the settings name a results
        // file.
        options.records = {
            .database = kestran::results::BuildKeepsRuns() ? settings.resultsFile : std::nullopt,
            .station = settings.station,
            .operatorName = settings.operatorName,
            .libraryFolder = QCoreApplication::applicationDirPath().toStdU16String()};
        TForm1 form(options);
        BenchMenu *bench = BenchMenu::AddTo(
            form, station, [&form](const QString &text) { form.ShowMessage(text); });
        // There may be no bench menu, which is why it is tested here and again where the armed
        // faults are read.
        if (bench)
            bench->TellArmedFaults([&records = form.Records()](const auto &faults) {
                records.SetArmedFaults(faults);
            });
        const std::filesystem::path settingsFile = kestran::station::SettingsFile();
        // The history window gets the default results file when the settings name none. An empty
        // settings path is passed on empty, since adding "window.ini" to its parent would name a
        // file in the working directory.
        AddHistoryMenu(form, settings.resultsFile.value_or(kestran::station::DefaultResultsFile()),
                       form.Records(),
                       settingsFile.empty() ? settingsFile
                                            : settingsFile.parent_path() / "window.ini");
        // Runs are sent out of the local results file, so a server set without one sends nothing.
        if (settings.resultsFile && settings.resultsServer)
            SendRunsToServer(form, *settings.resultsFile, form.Records(), settings);
        StationMode *stationMode = StationMode::AddTo(
            form, {.plan = commandLine.stationPlan,
                   .operatorName = ToQString(settings.operatorName),
                   .simOptions =
                       [bench] {
                           QStringList options;
                           for (const auto &fault : bench ? bench->FaultsArmed()
                                                          : std::vector<kestran::sim::SimFault>{})
                               options << ToQString(kestran::results::SimOptionText(fault));
                           return options;
                       },
                   .benchMenu = bench});
        ShowStartPage(form);
        FitWindowToScreen(form);
        form.show();
        // A plan on the command line enters station mode straight away, once the window is shown.
        if (!commandLine.stationPlan.isEmpty())
            stationMode->Enter();
        // The script is given the window after it is shown and before the message loop starts. A
        // false result ends the program with its own exit status; otherwise the loop runs as
        // usual.
        const QString clickScript = qEnvironmentVariable("KESTRAN_CLICK_SCRIPT");
        if (!clickScript.isEmpty() && !RunClickScript(clickScript, form))
            return kClickScriptFailed;
        return app.exec();
    } catch (const std::exception &error) {
        return ShowFatal(ToQString(error.what()));
    } catch (...) {
        // Something other than a std::exception has no text to quote, so the box is empty but the
        // exit status is still 1.
        return ShowFatal(QString());
    }
}
