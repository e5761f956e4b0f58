#include "app/station/StationMode.h"

#include "app/QtText.h"
#include "app/station/PlanProcess.h"
#include "app/station/StationView.h"
#include "app/sweeps/PerSweepWindow.h"
#include "app/sweeps/RxSweepWindow.h"
#include "app/window/Unit1.h"
#include "plan/PlanFile.h"
#include "plan/PlanFileError.h"
#include "profiles/ProgramProfiles.h"
#include "station/Commands.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTimer>

namespace kestran::app {

namespace {

// How long a closing window waits for the runner to end the step under way: a PER cycle on
// a real bench is a few seconds.
constexpr int kClosingWaitMs = 10000;

// How often entering the mode looks again whether the window's last command has ended.
constexpr int kBenchPollMs = 20;

QString RunnerBeside() {
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("kestran-cli.exe");
#else
    const QString name = QStringLiteral("kestran-cli");
#endif
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

} // namespace

StationMode *StationMode::AddTo(TForm1 &form, StationSetup setup) {
    const bool hadBar = !form.menuBar()->actions().isEmpty();
    auto *mode = new StationMode(form, std::move(setup));
    QMenu *menu = form.menuBar()->addMenu(QStringLiteral("&Station"));
    menu->setObjectName(QStringLiteral("StationMenu"));
    menu->addAction(mode->modeAction_);
    menu->addAction(mode->planAction_);
    if (!hadBar) {
        const QSize client = form.size();
        form.resize(client.width(), client.height() + form.menuBar()->sizeHint().height());
    }
    return mode;
}

StationMode::StationMode(TForm1 &form, StationSetup setup)
    : QObject(&form), form_(form), setup_(std::move(setup)) {
    if (setup_.runner.isEmpty())
        setup_.runner = RunnerBeside();
    if (!setup_.choosePlan)
        setup_.choosePlan = [&form] {
            // The program's own plans first: the samples it brings, and the operator's.
            const QString plans = QString::fromStdU16String(
                kestran::profiles::ProgramPlanFolder(
                    QCoreApplication::applicationDirPath().toStdU16String())
                    .u16string());
            return QFileDialog::getOpenFileName(
                &form, QStringLiteral("Test plan"), QDir(plans).exists() ? plans : QString(),
                QStringLiteral("Test plans (*.plan);;All files (*)"));
        };
    // The window's client area, top bar and pages as they are, becomes one of two.
    stack_ = new QStackedWidget(&form);
    stack_->setObjectName(QStringLiteral("StationStack"));
    QWidget *pages = form.takeCentralWidget();
    stack_->addWidget(pages);
    view_ = new StationView(stack_);
    stack_->addWidget(view_);
    form.setCentralWidget(stack_);
    process_ = new PlanProcess(this);

    modeAction_ = new QAction(QStringLiteral("Station mode"), this);
    modeAction_->setObjectName(QStringLiteral("StationModeAction"));
    modeAction_->setCheckable(true);
    modeAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    planAction_ = new QAction(QStringLiteral("Test plan..."), this);
    planAction_->setObjectName(QStringLiteral("StationPlanAction"));
    connect(modeAction_, &QAction::triggered, this, [this](bool on) {
        if (on)
            Enter();
        else
            Leave();
    });
    connect(planAction_, &QAction::triggered, this, [this] {
        const QString chosen = setup_.choosePlan();
        if (chosen.isEmpty())
            return;
        setup_.plan = QFileInfo(chosen).absoluteFilePath();
        ReadPlanForView();
    });
    connect(view_, &StationView::SerialScanned, this, &StationMode::Scan);
    connect(process_, &PlanProcess::EventRead, this, &StationMode::TakeEvent);
    connect(process_, &PlanProcess::Ended, this, &StationMode::End);
    form.installEventFilter(this);
    ReadPlanForView();
}

StationMode::~StationMode() {
    // The window is going: its end is not shown. PlanProcess stops the plan as it goes.
    process_->disconnect(this);
}

bool StationMode::Active() const {
    return stack_->currentWidget() == view_;
}

bool StationMode::PlanRunning() const {
    return process_->Running();
}

bool StationMode::Enter() {
    leaving_ = false;
    if (Active())
        return true;
    const auto refuse = [this](const QString &why) {
        modeAction_->setChecked(false);
        form_.ShowMessage(why);
        return false;
    };
    // The runner reaches the same adapter: the window's own work ends first. A PER run goes
    // on until stopped; a command ends by itself (start-up's own chip choice among them).
    if (form_.PerRunActive())
        return refuse(QStringLiteral("A PER run is on: stop it, then enter station mode."));
    if (form_.BenchBusy()) {
        modeAction_->setChecked(true);
        QTimer::singleShot(kBenchPollMs, this, [this] {
            if (modeAction_->isChecked() && !Active())
                Enter();
        });
        return true;
    }
    if (setup_.plan.isEmpty())
        planAction_->trigger();
    if (setup_.plan.isEmpty())
        return refuse(QStringLiteral("Station mode runs a test plan: choose one."));
    // The sweep windows would start the window's own bench beside a plan.
    form_.perSweep->hide();
    form_.rxSweep->hide();
    ShowPages(true);
    if (view_->Operator().isEmpty())
        view_->AskOperator(setup_.operatorName);
    else
        view_->serial->setFocus();
    return true;
}

void StationMode::Leave() {
    if (!PlanRunning()) {
        ShowPages(false);
        return;
    }
    // Ticked until the switch is made.
    modeAction_->setChecked(true);
    leaving_ = true;
    stopping_ = true;
    view_->Note(QStringLiteral("Stopping the plan; the pages follow"));
    process_->Stop();
}

void StationMode::ShowPages(bool station) {
    stack_->setCurrentWidget(station ? static_cast<QWidget *>(view_) : stack_->widget(0));
    modeAction_->setChecked(station);
}

void StationMode::ReadPlanForView() {
    // A plan the runner would refuse takes no scan; the reason stands where the verdict would.
    const auto refuse = [this](const QString &why) {
        view_->ShowPlan(why, {});
        view_->RefuseScans(why);
    };
    if (setup_.plan.isEmpty())
        return refuse(QStringLiteral("No test plan chosen"));
    const QString fileName = QFileInfo(setup_.plan).fileName();
    QFile file(setup_.plan);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(QStringLiteral("%1: %2").arg(fileName, file.errorString()));
    try {
        const kestran::plan::Plan plan =
            kestran::plan::ReadPlan(file.readAll().toStdString(), ToStdString(setup_.plan));
        QList<QPair<QString, QString>> steps;
        for (const kestran::plan::PlanStep &step : plan.steps)
            steps.append({QString::fromStdString(step.name), QString::fromStdString(step.run)});
        const QString name = QString::fromStdString(plan.name);
        view_->ShowPlan(name.isEmpty() ? fileName : QStringLiteral("%1 (%2)").arg(name, fileName),
                        steps);
        view_->RefuseScans({});
    } catch (const kestran::plan::PlanFileError &error) {
        refuse(QString::fromStdString(error.what())); // in the runner's own words
    }
}

QStringList StationMode::RunnerArguments(const QString &serial) const {
    QStringList arguments{QStringLiteral("--config=") + form_.ProfileFolder()};
    const kestran::station::Station &station = form_.Station();
    const int chip = station.SelectedIndex();
    if (chip >= 0 && chip < static_cast<int>(station.ChipNames().size()))
        arguments << QStringLiteral("--chip=") + ToQString(station.ChipNames()[chip]);
    if (setup_.simOptions)
        for (const QString &fault : setup_.simOptions())
            arguments << QStringLiteral("--sim=") + fault;
    const auto records = form_.Records().RecordsFor();
    arguments << QStringLiteral("--results=") +
                     (records ? QString::fromStdU16String(records->u16string())
                              : QStringLiteral("none"));
    // The window sends the runs to the lab's server itself, never holding up the verdict.
    arguments << QStringLiteral("--results-server=none");
    arguments << QStringLiteral("--operator=") + view_->Operator();
    // The view follows the plan's events, never the wording of its log.
    arguments << QStringLiteral("--events=-");
    arguments << QStringLiteral("plan") << setup_.plan << QStringLiteral("--serial=") + serial;
    if (!view_->Lot().isEmpty())
        arguments << QStringLiteral("--lot=") + view_->Lot();
    return arguments;
}

void StationMode::Scan(const QString &serial) {
    if (PlanRunning())
        return view_->Note(
            QStringLiteral("A plan is running on %1: scan %2 again after its verdict")
                .arg(underTest_, serial));
    planVerdict_.reset();
    underTest_ = serial;
    stopping_ = false;
    recorded_ = form_.Records().RecordsFor().has_value();
    ShutWhileRunning(true);
    // The runner runs on the bench the window has: the simulated one when the window does.
    view_->SetSimulated(
        form_.Station().Adapter().Name().starts_with(kestran::station::kSimulatedBenchName));
    view_->ShowTesting(serial);
    process_->Run(setup_.runner, RunnerArguments(serial));
}

void StationMode::TakeEvent(const kestran::plan::PlanEvent &event) {
    if (const auto *ended = std::get_if<kestran::plan::PlanEnded>(&event))
        planVerdict_ = ended->verdict;
    if (const auto *begun = std::get_if<kestran::plan::StepAttemptBegan>(&event))
        stepCommand_ = QString::fromStdString(begun->command);
    // A step on the DUT that passed had the DUT answer: it sleeps no longer.
    if (const auto *judged = std::get_if<kestran::plan::StepJudged>(&event);
        judged && judged->verdict == kestran::plan::StepVerdict::Pass) {
        const QStringList words = stepCommand_.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (!words.isEmpty() &&
            kestran::station::BoardsOf(ToStdString(words[0]),
                                       words.size() > 1 ? ToStdString(words[1]) : std::string()) ==
                "dut")
            form_.DutAnswered();
    }
    view_->Show(event);
}

void StationMode::End(bool exited, int status, const QString &errors) {
    // Killed after it outlived the wait: stopped all the same.
    const PlanVerdict verdict =
        !exited && stopping_ ? PlanVerdict::Interrupted : VerdictOf(exited, status, planVerdict_);
    view_->ShowEnd(verdict, errors);
    ShutWhileRunning(false);
    if (recorded_)
        form_.Records().RunsEndedElsewhere();
    if (leaving_) {
        leaving_ = false;
        ShowPages(false);
    }
    emit PlanEnded(verdict);
}

void StationMode::ShutWhileRunning(bool running) {
    planAction_->setEnabled(!running);
    if (setup_.benchMenu)
        setup_.benchMenu->menuAction()->setEnabled(!running);
}

bool StationMode::eventFilter(QObject *watched, QEvent *event) {
    if (watched == &form_ && event->type() == QEvent::Close && PlanRunning()) {
        stopping_ = true;
        process_->StopAndWait(kClosingWaitMs);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kestran::app
