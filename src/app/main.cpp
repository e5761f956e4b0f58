// Entry point: the look, the adapter backend, the main window and its message loop.

#include "app/BenchMenu.h"
#include "app/CommandLine.h"
#include "app/QtText.h"
#include "app/SilverLook.h"
#include "app/Unit1.h"
#include "platform/Clock.h"
#include "sim/SimulatedBench.h"

#ifdef _WIN32
#include "link/dll/DllAdapterLibrary.h"
#endif

#include <QApplication>
#include <QMessageBox>
#include <QTabWidget>

#include <exception>
#include <iostream>
#include <memory>

namespace {

// The adapter library the commands reach, and what the status bar calls it.
struct Backend {
    std::unique_ptr<kestran::platform::Clock> clock;
    std::unique_ptr<kestran::link::AdapterLibrary> adapter;
    kestran::sim::SimulatedBench *simulated = nullptr; // the adapter, when it is the sim
    QString name;
};

Backend ChooseBackend() {
    Backend backend;
    backend.clock = std::make_unique<kestran::platform::RealClock>();
#ifdef _WIN32
    if ((backend.adapter = kestran::link::dll::DllAdapterLibrary::Load())) {
        backend.name = QStringLiteral("Adapter: QV_USB2.15.DLL");
        return backend;
    }
#endif
    auto bench = std::make_unique<kestran::sim::SimulatedBench>(*backend.clock);
    bench->SetPerSeed(static_cast<uint32_t>(backend.clock->Tick()));
    backend.simulated = bench.get();
    backend.adapter = std::move(bench);
    backend.name = QStringLiteral("Adapter: simulated bench");
    return backend;
}

// scripts/screenshot photographs each page: KESTRAN_START_PAGE names the page (RF, PM, PER)
// to bring to the front once the window stands. The operator never sets it.
void ShowStartPage(TForm1 &form) {
    const QString name = qEnvironmentVariable("KESTRAN_START_PAGE");
    if (QWidget *page = name.isEmpty() ? nullptr : form.PageControl1->findChild<QWidget *>(name))
        form.PageControl1->setCurrentWidget(page);
}

int ShowFatal(const QString &text) {
    QMessageBox::critical(nullptr, QCoreApplication::applicationName(), text);
    return 1;
}

} // namespace

int main(int argc, char *argv[]) {
    // --version and --help need no display: answered before Qt looks for one.
    const QStringList raw = QStringList(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (auto status = AnswerInsteadOfWindow(ParseWindowCommandLine(raw), OtherArguments::Ignore,
                                            std::cout, std::cerr))
        return *status;
    QApplication app(argc, argv);
    const WindowCommandLine commandLine =
        ParseWindowCommandLine(QCoreApplication::arguments().mid(1));
    if (auto status =
            AnswerInsteadOfWindow(commandLine, OtherArguments::Refuse, std::cout, std::cerr))
        return *status;
    QApplication::setApplicationName(QStringLiteral("Kestran"));
    ApplySilverLook(app);
    try {
        Backend backend = ChooseBackend();
        FormOptions options{*backend.adapter, *backend.clock, {}, backend.name, {}, {}};
        options.profileFolder = commandLine.profileFolder;
        if (kestran::sim::SimulatedBench *bench = backend.simulated) {
            // The simulated boards are always of the chip type the operator selects.
            options.chipSelected = [bench](const kestran::profiles::CHIP_S &chip) {
                bench->SetChipUnderTest(chip.swire_laddr);
            };
        }
        TForm1 form(options);
        BenchMenu::AddTo(form, *backend.adapter);
        ShowStartPage(form);
        form.show();
        return app.exec();
    } catch (const std::exception &error) {
        return ShowFatal(ToQString(error.what()));
    } catch (...) {
        return ShowFatal(QString());
    }
}
