// The window's station mode over the real kestran-cli: a scan starts the plan, the verdict
// stays until the next scan, a bench fault is never a FAIL, and a plan stopped by closing the
// window or leaving the mode is recorded interrupted.

#include "FormFixture.h"

#include "app/QtText.h"
#include "app/bench/BenchMenu.h"
#include "app/station/PlanEventReader.h"
#include "app/station/PlanProcess.h"
#include "app/station/StationMode.h"
#include "app/station/StationView.h"
#include "app/sweeps/RxSweepWindow.h"
#include "plan/PlanEventJson.h"
#include "results/AdapterText.h"
#include "results/store/RunQueries.h"
#include "results/store/RunStore.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <optional>

namespace {

namespace results = kestran::results;

const QString kSamplePlan = QStringLiteral(KESTRAN_SOURCE_DIR "/plans/kr2401-final.plan");

// What a barcode scanner does: the characters as key presses, then Enter.
void TypeAndEnter(QWidget &field, const QString &text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&field, &press);
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&field, &enter);
}

QStringList Column(const QTableWidget &table, int column) {
    QStringList cells;
    for (int row = 0; row < table.rowCount(); ++row)
        cells << (table.item(row, column) ? table.item(row, column)->text() : QString());
    return cells;
}

class StationModeTest : public FormFixture {
protected:
    void SetUp() override {
        records = {.database = database, .station = "bench-7", .operatorName = "win"};
    }

    // The window on the sample profiles, with its Bench menu and the station mode on `plan`,
    // entered, the operator confirmed.
    // `scans`: whether the plan is one the view takes scans for.
    void OpenStation(const QString &plan = kSamplePlan,
                     const QString &runner = QStringLiteral(KESTRAN_CLI_PATH), bool scans = true) {
        Open(QStringLiteral(KESTRAN_SOURCE_DIR "/config"));
        menu = BenchMenu::AddTo(*form, *station, [this](const QString &text) { messages << text; });
        ASSERT_NE(menu, nullptr);
        mode = StationMode::AddTo(*form,
                                  {.runner = runner,
                                   .plan = plan,
                                   .operatorName = QStringLiteral("ann"),
                                   .simOptions =
                                       [this] {
                                           QStringList options;
                                           for (const auto &fault : menu->FaultsArmed())
                                               options << ToQString(results::SimOptionText(fault));
                                           return options;
                                       },
                                   .benchMenu = menu});
        QObject::connect(mode, &StationMode::PlanEnded,
                         [this](PlanVerdict verdict) { ended.push_back(verdict); });
        form->rxSweepButton->click(); // its window open before the mode, gone in it
        ASSERT_TRUE(form->rxSweep->isVisible());
        ASSERT_TRUE(mode->Enter());
        EXPECT_FALSE(form->rxSweep->isVisible());
        ASSERT_TRUE(mode->Active());
        EXPECT_EQ(View().operatorName->text(), "ann"); // offered, as the settings name them
        EXPECT_FALSE(View().serial->isEnabled());      // no scan before a name
        TypeAndEnter(*View().operatorName, {});
        ASSERT_EQ(View().Operator(), "ann");
        ASSERT_EQ(View().serial->isEnabled(), scans);
    }

    StationView &View() { return mode->View(); }

    // Scans `serial` and waits for the verdict on the view.
    std::optional<PlanVerdict> ScanAndWait(const QString &serial) {
        const size_t before = ended.size();
        TypeAndEnter(*View().serial, serial);
        EXPECT_TRUE(mode->PlanRunning()) << "the scan starts the plan at once";
        EXPECT_EQ(View().verdict->text(), "testing " + serial);
        return WaitForEnd(before);
    }

    std::optional<PlanVerdict> WaitForEnd(size_t before) {
        QElapsedTimer guard;
        guard.start();
        while (ended.size() == before && guard.elapsed() < 120000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return ended.size() > before ? std::optional(ended.back()) : std::nullopt;
    }

    // Processes events until `done`; false after a minute.
    bool WaitUntil(const std::function<bool()> &done) {
        QElapsedTimer guard;
        guard.start();
        while (!done() && guard.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        return done();
    }

    QAction &Action(const char *name) {
        auto *action = form->findChild<QAction *>(QString::fromLatin1(name));
        EXPECT_NE(action, nullptr) << name;
        return *action;
    }

    // The plan's runs recorded for `serial`, oldest first.
    std::vector<results::StoredRun> RunsOf(const std::string &serial) {
        results::RunStore store(database);
        std::vector<results::StoredRun> runs;
        for (const results::RunListing &run :
             results::ListRuns(store.Database(), {.serial = serial, .limit = 100}))
            runs.insert(runs.begin(), *results::LoadRun(store.Database(), run.id));
        return runs;
    }

    // A copy of the sample plan with `extra` for its "marginal = fail", and `stepExtra` in its
    // per-mid step, with its limits.
    QString SamplePlanWith(const QString &extra, const QString &stepExtra = {}) {
        QFile sample(kSamplePlan);
        EXPECT_TRUE(sample.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(sample.readAll());
        text.replace(QStringLiteral("marginal = fail"), extra);
        text.replace(QStringLiteral("[step per-mid]\n"),
                     QStringLiteral("[step per-mid]\n") + stepExtra);
        text.replace(QStringLiteral("limits = kr2401-limits.ini"),
                     QStringLiteral("limits = " KESTRAN_SOURCE_DIR "/plans/kr2401-limits.ini"));
        return WritePlan(QStringLiteral("variant.plan"), text);
    }

    QString WritePlan(const QString &name, const QString &text) {
        const QString path = QDir(base.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return path;
    }

    std::filesystem::path database = std::filesystem::path(base.path().toStdString()) / "r.sqlite";
    BenchMenu *menu = nullptr;
    StationMode *mode = nullptr;
    std::vector<PlanVerdict> ended;
};

TEST_F(StationModeTest, AScanRunsThePlanAndItsVerdictStaysUntilTheNextScan) {
    OpenStation();
    EXPECT_EQ(View().plan->text(), "KR2401 final test (kr2401-final.plan)");
    EXPECT_EQ(Column(*View().steps, 0),
              (QStringList{"link", "id", "per-mid", "per-edges", "rx", "carrier"}));
    const QStringList arguments = mode->RunnerArguments(QStringLiteral("KR-1"));
    for (const QString &expected :
         {QStringLiteral("--config=" KESTRAN_SOURCE_DIR "/config"),
          QStringLiteral("--chip=kr2401.ini"),
          QStringLiteral("--results=") + QString::fromStdString(database.string()),
          QStringLiteral("--results-server=none"), QStringLiteral("--operator=ann"),
          QStringLiteral("--serial=KR-1")})
        EXPECT_TRUE(arguments.contains(expected)) << expected.toStdString();
    // A lot typed goes with every scan; none, no lot.
    EXPECT_FALSE(arguments.filter(QStringLiteral("--lot")).size());
    View().lot->setText(QStringLiteral(" L-9 "));
    EXPECT_EQ(mode->RunnerArguments(QStringLiteral("KR-1")).filter(QStringLiteral("--lot")),
              QStringList{QStringLiteral("--lot=L-9")});
    View().lot->clear();

    int toldServer = 0; // the window's background sender, where the settings name a server
    form->Records().TellRunEnded([&toldServer] { ++toldServer; });
    EXPECT_EQ(ScanAndWait(QStringLiteral("KR-000123")), PlanVerdict::Pass);
    EXPECT_EQ(toldServer, 1);
    EXPECT_EQ(View().verdict->text(), "PASS");
    EXPECT_EQ(Column(*View().steps, 2), QStringList(6, QStringLiteral("pass")));
    EXPECT_EQ(View().steps->item(2, 3)->text().left(26), "PER 0.0238 at 2440 MHz (PE");
    EXPECT_EQ(View().steps->item(0, 1)->text(), "1 of 2");
    // Nothing but the next scan takes the verdict away; the field waits for it.
    QApplication::processEvents();
    EXPECT_EQ(View().verdict->text(), "PASS");
    EXPECT_TRUE(View().serial->text().isEmpty());
    EXPECT_TRUE(View().serial->isEnabled());

    EXPECT_EQ(ScanAndWait(QStringLiteral("KR-000124")), PlanVerdict::Pass);
    EXPECT_EQ(Column(*View().lastUnits, 0), (QStringList{"KR-000124", "KR-000123"}));
    EXPECT_EQ(Column(*View().lastUnits, 1), (QStringList{"PASS (simulated)", "PASS (simulated)"}));

    // One executor, the same records: each attempt and the plan's own run, by the operator.
    const std::vector<results::StoredRun> runs = RunsOf("KR-000123");
    ASSERT_EQ(runs.size(), 7u);
    for (const results::StoredRun &run : runs) {
        EXPECT_EQ(run.context.operatorName, "ann");
        EXPECT_EQ(run.context.adapter, "simulated bench");
        EXPECT_EQ(run.context.profile, "kr2401.ini");
    }
    // The plan's own run first: its row is written as the plan begins.
    ASSERT_TRUE(runs.front().ending);
    EXPECT_EQ(runs.front().context.kind, "plan");
    EXPECT_EQ(runs.front().ending->outcome, results::RunOutcome::Passed);
    EXPECT_EQ(RunsOf("KR-000124").size(), 7u);
}

// The board's verdict by colour and word; a fault of the bench is never the board's FAIL.
TEST_F(StationModeTest, EachVerdictAsTheRunnerGivesIt) {
    struct Case {
        const char *name;
        const char *faultAction; // armed in the Bench menu; none for nullptr
        QString planExtra;       // in the place of "marginal = fail"
        QString perMidExtra;     // in the per-mid step
        PlanVerdict verdict;
        const char *shown;
        const char *detail;  // the line under the verdict holds it
        const char *adapter; // as the records name it
    };
    const Case cases[] = {
        {"dut silent",
         "Bench-dut-silent",
         {},
         {},
         PlanVerdict::BenchError,
         "bench error — not the board's fault",
         "link: ",
         "simulated bench with faults: dut-silent"},
        {"loss",
         "Bench-loss-2",
         {},
         {},
         PlanVerdict::Fail,
         "FAIL",
         "per-mid: PER 0.",
         "simulated bench with faults: loss=0.1"},
        {"marginal band",
         nullptr,
         {},
         QStringLiteral("per-marginal = 0.02\n"),
         PlanVerdict::Marginal,
         "MARGINAL",
         "per-mid: PER 0.0238 at 2440 MHz above the marginal",
         "simulated bench"},
        {"marginal passes", nullptr, QStringLiteral("marginal = pass"),
         QStringLiteral("per-marginal = 0.02\n"), PlanVerdict::Marginal, "MARGINAL", "per-mid",
         "simulated bench"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OpenStation(c.planExtra.isEmpty() && c.perMidExtra.isEmpty()
                        ? kSamplePlan
                        : SamplePlanWith(c.planExtra, c.perMidExtra));
        if (c.faultAction)
            Action(c.faultAction).trigger();
        const std::string serial = std::string("SN-") + c.name;
        EXPECT_EQ(ScanAndWait(QString::fromStdString(serial)), c.verdict);
        EXPECT_EQ(View().verdict->text(), QString::fromUtf8(c.shown));
        EXPECT_TRUE(View().detail->text().contains(QString::fromUtf8(c.detail)))
            << View().detail->text().toStdString();
        // The simulated bench's verdicts say so wherever they stand.
        EXPECT_TRUE(View().simulatedMark->isVisibleTo(&View()));
        EXPECT_EQ(View().lastUnits->item(0, 1)->text(),
                  QString::fromUtf8(c.shown) + " (simulated)");
        EXPECT_FALSE(View().detail->text().contains("--help"));
        // The runner ran with the faults the Bench menu armed, and its records name them.
        const std::vector<results::StoredRun> runs = RunsOf(serial);
        ASSERT_FALSE(runs.empty());
        EXPECT_EQ(runs.front().context.adapter, c.adapter);
    }
}

// A plan the runner would refuse takes no scan: its error stands in the verdict's place, not
// under "scan a board"; a readable plan takes scans again.
TEST_F(StationModeTest, APlanThatCannotBeReadBlocksScanningWithItsReason) {
    OpenStation(SamplePlanWith({}, QStringLiteral("run = flash-everything\n")),
                QStringLiteral(KESTRAN_CLI_PATH), false);
    EXPECT_TRUE(View().verdict->text().startsWith("No scans: ") &&
                View().verdict->text().contains("variant.plan:"))
        << View().verdict->text().toStdString();
    TypeAndEnter(*View().serial, QStringLiteral("SN-1"));
    EXPECT_FALSE(mode->PlanRunning());
    EXPECT_EQ(View().lastUnits->rowCount(), 0);
}

// Steps the plan never came to say "not run"; a passing RX step shows what it read, and no
// reading ends in "...".
TEST_F(StationModeTest, StepsSayWhatTheyReadAndWhichDidNotRun) {
    OpenStation(WritePlan(QStringLiteral("short.plan"),
                          QStringLiteral("[step link]\nrun = swb-sp\n[step rx]\nrun = rx-sweep "
                                         "--channels 2440 --listen-ms 200\n[step last]\nrun = "
                                         "swb-sp\n")));
    Action("Bench-dut-silent").trigger();
    EXPECT_EQ(ScanAndWait(QStringLiteral("SN-2")), PlanVerdict::BenchError);
    EXPECT_EQ(Column(*View().steps, 2), (QStringList{"error", "not run", "not run"}));
    Action("Bench-dut-silent").trigger();
    EXPECT_EQ(ScanAndWait(QStringLiteral("SN-3")), PlanVerdict::Pass);
    EXPECT_TRUE(View().steps->item(1, 3)->text().startsWith("RSSI "))
        << View().steps->item(1, 3)->text().toStdString();
    EXPECT_EQ(View().steps->textElideMode(), Qt::ElideNone);
    EXPECT_TRUE(View().steps->wordWrap());
}

// A DUT put to sleep from the pages and found answering by a plan's step sleeps no longer in
// the status bar.
TEST_F(StationModeTest, APlanStepTheDutAnswersEndsItsSleepInTheStatusBar) {
    OpenStation(
        WritePlan(QStringLiteral("link.plan"), QStringLiteral("[step link]\nrun = swb-sp\n")));
    mode->Leave();
    form->Button4->click(); // deep sleep
    form->WaitForBench();
    QCoreApplication::sendPostedEvents();
    const QLabel *asleep = form->statusBar()->findChild<QLabel *>("DutAsleep");
    ASSERT_NE(asleep, nullptr);
    ASSERT_FALSE(asleep->isHidden());
    ASSERT_TRUE(mode->Enter());
    EXPECT_EQ(ScanAndWait(QStringLiteral("SN-4")), PlanVerdict::Pass);
    EXPECT_TRUE(asleep->isHidden());
}

TEST_F(StationModeTest, ASerialWithControlCharactersOrDuringAPlanIsRefused) {
    OpenStation(WritePlan(QStringLiteral("soak.plan"),
                          QStringLiteral("[step soak]\nrun = per --cycles 1000000\n")));
    for (const QString &serial : {QStringLiteral("KR\x01-9"), QStringLiteral("KR\t9")}) {
        View().serial->setText(serial); // a scanner's prefix or a Tab
        TypeAndEnter(*View().serial, {});
        EXPECT_FALSE(mode->PlanRunning());
        EXPECT_TRUE(View().note->text().startsWith("Refused")) << View().note->text().toStdString();
    }
    TypeAndEnter(*View().serial, {}); // Enter alone does nothing
    EXPECT_FALSE(mode->PlanRunning());
    EXPECT_EQ(View().lastUnits->rowCount(), 0);

    TypeAndEnter(*View().serial, QStringLiteral("KR-1"));
    ASSERT_TRUE(mode->PlanRunning());
    EXPECT_FALSE(menu->menuAction()->isEnabled()); // nothing of the window's bench meanwhile
    TypeAndEnter(*View().serial, QStringLiteral("KR-2"));
    EXPECT_TRUE(View().note->text().startsWith("A plan is running"));
    EXPECT_EQ(View().verdict->text(), "testing KR-1");
    mode->Process().StopAndWait(60000);
    WaitUntil([this] { return !ended.empty(); });
    EXPECT_TRUE(menu->menuAction()->isEnabled());
}

// Closing the window, or leaving the mode, mid-plan: the step under way ends, the records say
// interrupted and nothing further runs; the pages come back once the plan has ended.
TEST_F(StationModeTest, APlanStoppedMidwayIsRecordedInterrupted) {
    const QString soak = WritePlan(
        QStringLiteral("soak.plan"),
        QStringLiteral("[step soak]\nrun = per --cycles 1000000\n[step carrier]\nrun = carrier\n"));
    for (const bool closing : {true, false}) {
        SCOPED_TRACE(closing ? "closing the window" : "leaving the mode");
        OpenStation(soak);
        const QString serial = closing ? QStringLiteral("KR-closed") : QStringLiteral("KR-left");
        const size_t before = ended.size();
        TypeAndEnter(*View().serial, serial);
        ASSERT_TRUE(WaitUntil([this] { return View().steps->item(0, 2)->text() == "running"; }));
        if (closing) {
            form->close();
        } else {
            Action("StationModeAction").trigger();
            EXPECT_TRUE(mode->Active()) << "the switch waits for the plan's end";
        }
        EXPECT_EQ(WaitForEnd(before), PlanVerdict::Interrupted);
        EXPECT_EQ(View().verdict->text(), "interrupted") << View().detail->text().toStdString();
        EXPECT_TRUE(View().detail->text().contains("steps not run: carrier"))
            << View().detail->text().toStdString();
        if (!closing) {
            EXPECT_FALSE(mode->Active());
            EXPECT_FALSE(Action("StationModeAction").isChecked());
            EXPECT_TRUE(form->PageControl1->isVisibleTo(form.get()));
        }
        const std::vector<results::StoredRun> runs = RunsOf(serial.toStdString());
        ASSERT_EQ(runs.size(), 2u); // the soak's and the plan's own; the carrier never ran
        for (const results::StoredRun &run : runs) {
            ASSERT_TRUE(run.ending);
            EXPECT_EQ(run.ending->outcome, results::RunOutcome::Interrupted);
        }
        EXPECT_EQ(runs.front().context.kind, "plan");
    }
}

// The view follows the runner's events, not its log: a runner whose plan lines are worded
// otherwise on their way, wherever they go, shows the same steps, readings and verdict.
TEST_F(StationModeTest, ARewordedLogChangesNothingTheStationShows) {
    const QString reworded = QDir(base.path()).filePath(QStringLiteral("reworded-runner"));
    {
        QFile script(reworded);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/bash\n"
                     "set -o pipefail\n"
                     "reword() { sed -u -e 's/^@ step /@ Schritt /' -e 's/^@ plan /@ Plan /' "
                     "-e 's/^@ group /@ Gruppe /' -e 's/: pass/: bestanden/'; }\n"
                     "{ '" KESTRAN_CLI_PATH
                     "' \"$@\" 2>&1 1>&3 3>&- | reword >&2; } 3>&1 | reword\n");
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    struct Shown {
        QString verdict;
        QString why; // under the verdict, after its serial and time
        std::vector<QStringList> steps;
    };
    const auto scan = [this](const QString &runner) {
        OpenStation(kSamplePlan, runner);
        Action("Bench-loss-2").trigger(); // the radio group tried twice, then failed
        Shown shown;
        if (ScanAndWait(QStringLiteral("KR-9")) != PlanVerdict::Fail)
            return shown;
        shown.verdict = View().verdict->text();
        shown.why = View().detail->text().section(QStringLiteral(" — "), 1);
        for (int column = 0; column < View().steps->columnCount(); ++column)
            shown.steps.push_back(Column(*View().steps, column));
        return shown;
    };
    const Shown plain = scan(QStringLiteral(KESTRAN_CLI_PATH));
    ASSERT_EQ(plain.verdict, "FAIL");
    EXPECT_TRUE(plain.why.startsWith("per-mid: PER 0.")) << plain.why.toStdString();
    EXPECT_EQ(plain.steps[1][2], "2"); // the group's second try
    EXPECT_EQ(plain.steps[2], (QStringList{"pass", "pass", "fail", "marginal", "pass", "pass"}));
    const Shown fromReworded = scan(reworded);
    EXPECT_EQ(fromReworded.verdict, plain.verdict);
    EXPECT_EQ(fromReworded.why, plain.why);
    EXPECT_EQ(fromReworded.steps, plain.steps);
}

// Each event in its place on the view: a step's attempt and verdict in its row (a step the
// plan file did not list gets a row of its own), its reading with the limits, a group's try
// again under the verdict, and the step that decided the verdict.
TEST(StationView, EachEventInItsPlace) {
    namespace plan = kestran::plan;
    StationView view;
    view.ShowPlan(QStringLiteral("board check"), {{"link", "swb-sp"}, {"per", "per --cycles 2"}});
    view.ShowTesting(QStringLiteral("SN-1"));
    const auto row = [&view](int at) {
        QStringList cells;
        for (int column = 0; column < view.steps->columnCount(); ++column)
            cells << (view.steps->item(at, column) ? view.steps->item(at, column)->text()
                                                   : QString());
        return cells;
    };
    struct Case {
        plan::PlanEvent event;
        int row;
        QStringList cells; // the row's after the event
    };
    const Case cases[] = {
        {plan::StepAttemptBegan{.step = 1,
                                .steps = 3,
                                .name = "link",
                                .command = "swb-sp",
                                .attempt = 1,
                                .attempts = 2},
         0,
         {"link", "1 of 2", "running", ""}},
        {plan::StepJudged{.step = 1,
                          .name = "link",
                          .verdict = plan::StepVerdict::Pass,
                          .why = "",
                          .limits = "ID read back as written"},
         0,
         {"link", "1 of 2", "pass", "(ID read back as written)"}},
        {plan::StepAttemptBegan{.step = 2,
                                .steps = 3,
                                .name = "per",
                                .command = "per --cycles 2",
                                .attempt = 4,
                                .attempts = std::nullopt},
         1,
         {"per", "4", "running", ""}},
        {plan::StepJudged{.step = 2,
                          .name = "per",
                          .verdict = plan::StepVerdict::Fail,
                          .why = "PER 0.3 at 2402 MHz above 0.1",
                          .limits = "PER at most 0.1"},
         1,
         {"per", "4", "fail", "PER 0.3 at 2402 MHz above 0.1 (PER at most 0.1)"}},
        {plan::StepAttemptBegan{.step = 3,
                                .steps = 3,
                                .name = "carrier",
                                .command = "carrier",
                                .attempt = 1,
                                .attempts = 1},
         2,
         {"carrier", "1", "running", ""}},
        {plan::StepJudged{.step = 3,
                          .name = "carrier",
                          .verdict = plan::StepVerdict::Error,
                          .why = "no adapter",
                          .limits = ""},
         2,
         {"carrier", "1", "error", "no adapter"}},
    };
    for (const Case &c : cases) {
        view.Show(c.event);
        EXPECT_EQ(row(c.row), c.cells) << c.row;
    }
    EXPECT_EQ(view.steps->rowCount(), 3);
    view.Show(plan::GroupRepeated{.group = "radio", .attempt = 1, .attempts = 2});
    EXPECT_EQ(view.detail->text(), "group radio: attempt 1 of 2 did not pass; again");
    view.Show(plan::PlanEnded{.verdict = plan::StepVerdict::Fail,
                              .steps = {.pass = 1, .marginal = 0, .fail = 1, .error = 1}});
    view.ShowEnd(PlanVerdict::Fail, {});
    EXPECT_EQ(view.verdict->text(), "FAIL");
    EXPECT_TRUE(view.detail->text().endsWith(
        QStringLiteral(" — per: PER 0.3 at 2402 MHz above 0.1 (PER at most 0.1)")))
        << view.detail->text().toStdString();
    view.ShowEnd(PlanVerdict::Pass, {});
    EXPECT_TRUE(view.detail->text().endsWith(
        QStringLiteral(" — 1 pass, 0 marginal, 1 fail, 1 error, 0 not run")))
        << view.detail->text().toStdString();
}

// The plan's events as the runner writes them, read back; and the verdict its status and its
// last event give.
TEST(PlanEvents, ThePlansEventsAndItsEndAreReadAsTheRunnerWritesThem) {
    namespace plan = kestran::plan;
    const plan::PlanEvent events[] = {
        plan::PlanBegan{.plan = "verdict", .serial = "SN-1", .operatorName = "ann", .steps = 2},
        plan::StepAttemptBegan{.step = 3,
                               .steps = 6,
                               .name = "per mid",
                               .command = "per --channel 2440 --cycles 10",
                               .attempt = 4,
                               .attempts = std::nullopt},
        plan::StepAttemptBegan{.step = 1,
                               .steps = 6,
                               .name = "link",
                               .command = "swb-sp",
                               .attempt = 1,
                               .attempts = 2},
        plan::StepJudged{.step = 2,
                         .name = "id",
                         .verdict = plan::StepVerdict::Pass,
                         .why = "",
                         .limits = "ID read back as written"},
        plan::StepJudged{.step = 1,
                         .name = "link",
                         .verdict = plan::StepVerdict::Error,
                         .why = "no DUT on the single-wire bus",
                         .limits = ""},
        plan::StepJudged{.step = 4,
                         .name = "J\xc3\xbcrgen's \"step\"\t",
                         .verdict = plan::StepVerdict::Fail,
                         .why = "PER 0.3 at 2402 MHz above 0.2",
                         .limits = "PER at most 0.2"},
        plan::GroupRepeated{.group = "radio", .attempt = 1, .attempts = 2},
        plan::PlanEnded{.verdict = plan::StepVerdict::Marginal,
                        .steps = {.pass = 5, .marginal = 1, .fail = 0, .error = 0, .notRun = 0}},
        plan::PlanEnded{.verdict = std::nullopt,
                        .steps = {.pass = 1, .marginal = 0, .fail = 0, .error = 0, .notRun = 1}},
    };
    for (const plan::PlanEvent &event : events) {
        const std::string line = plan::PlanEventJsonLine(event);
        SCOPED_TRACE(line);
        EXPECT_EQ(ReadPlanEvent(QByteArray::fromStdString(line)), std::optional(event));
    }
    // The log's lines, and lines that are no event of a plan.
    for (const char *other :
         {"@ PER:0.02", "@ step link: pass", "VK58 EVK: Swire OK", "", "[1]", "{\"event\": 3}",
          "{\"event\": \"step_judged\", \"verdict\": \"great\"}", "{\"event\": \"fly\"}",
          "{\"event\": \"plan_ended\", \"verdict\": \"PASS\"}"})
        EXPECT_EQ(ReadPlanEvent(other), std::nullopt) << other;

    using kestran::plan::StepVerdict;
    struct Case {
        bool exited;
        int status;
        std::optional<StepVerdict> planVerdict; // the plan_ended event's
        PlanVerdict verdict;
    };
    const Case cases[] = {
        {true, 0, StepVerdict::Pass, PlanVerdict::Pass},
        {true, 0, StepVerdict::Marginal, PlanVerdict::Marginal}, // marginal = pass
        {true, 1, StepVerdict::Marginal, PlanVerdict::Marginal},
        {true, 1, StepVerdict::Fail, PlanVerdict::Fail},
        {true, 5, StepVerdict::Error, PlanVerdict::BenchError},
        {true, 2, std::nullopt, PlanVerdict::Refused},
        {true, 3, std::nullopt, PlanVerdict::Refused},
        {true, 4, StepVerdict::Pass,
         PlanVerdict::NotRecorded}, // the board passed; the record failed
        {true, 130, std::nullopt, PlanVerdict::Interrupted},
        {true, 143, std::nullopt, PlanVerdict::Interrupted},
        {true, 6, std::nullopt, PlanVerdict::RunnerFailed},
        {false, 0, std::nullopt, PlanVerdict::RunnerFailed},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VerdictOf(c.exited, c.status, c.planVerdict), c.verdict) << c.status;
}

} // namespace
