// The window's station mode over the real kestran-cli: a scan starts the plan, the verdict
// stays until the next scan, a bench fault is never a FAIL, and a plan stopped by closing the
// window or leaving the mode is recorded interrupted.

#include "FormFixture.h"

#include "app/QtText.h"
#include "app/bench/BenchMenu.h"
#include "app/station/PlanProcess.h"
#include "app/station/StationMode.h"
#include "app/station/StationView.h"
#include "app/sweeps/RxSweepWindow.h"
#include "results/AdapterText.h"
#include "results/store/RunQueries.h"
#include "results/store/RunStore.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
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
    void OpenStation(const QString &plan = kSamplePlan) {
        Open(QStringLiteral(KESTRAN_SOURCE_DIR "/config"));
        menu = BenchMenu::AddTo(*form, *station, [this](const QString &text) { messages << text; });
        ASSERT_NE(menu, nullptr);
        mode = StationMode::AddTo(*form,
                                  {.runner = QStringLiteral(KESTRAN_CLI_PATH),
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
        ASSERT_TRUE(View().serial->isEnabled());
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
    EXPECT_EQ(Column(*View().lastUnits, 1), (QStringList{"PASS", "PASS"}));

    // One executor, the same records: each attempt and the plan's own run, by the operator.
    const std::vector<results::StoredRun> runs = RunsOf("KR-000123");
    ASSERT_EQ(runs.size(), 7u);
    for (const results::StoredRun &run : runs) {
        EXPECT_EQ(run.context.operatorName, "ann");
        EXPECT_EQ(run.context.adapter, "simulated bench");
        EXPECT_EQ(run.context.profile, "kr2401.ini");
    }
    ASSERT_TRUE(runs.back().ending);
    EXPECT_EQ(runs.back().context.kind, "plan");
    EXPECT_EQ(runs.back().ending->outcome, results::RunOutcome::Passed);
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
        {"bad plan",
         nullptr,
         {},
         QStringLiteral("run = flash-everything\n"),
         PlanVerdict::Refused,
         "plan refused",
         "variant.plan:",
         nullptr},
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
        EXPECT_EQ(View().lastUnits->item(0, 1)->text(), QString::fromUtf8(c.shown));
        EXPECT_FALSE(View().detail->text().contains("--help"));
        if (c.verdict == PlanVerdict::Refused)
            continue;
        // The runner ran with the faults the Bench menu armed, and its records name them.
        const std::vector<results::StoredRun> runs = RunsOf(serial);
        ASSERT_FALSE(runs.empty());
        EXPECT_EQ(runs.front().context.adapter, c.adapter);
    }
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
        EXPECT_EQ(runs.back().context.kind, "plan");
    }
}

// The plan's own lines among the commands' lines; and the verdict its status and last line give.
TEST(PlanLines, ThePlansLinesAndItsEndAreReadAsTheRunnerWritesThem) {
    using Kind = PlanLine::Kind;
    const PlanLine begun = ReadPlanLine("@ plan verdict: serial SN-1, operator ann, 2 steps");
    EXPECT_EQ(begun.kind, Kind::PlanBegun); // a plan may be named "verdict"
    EXPECT_EQ(begun.name, "verdict");
    EXPECT_EQ(begun.steps, 2);
    const PlanLine step =
        ReadPlanLine("@ step 3 of 6: per mid (per --channel 2440 --cycles 10), attempt 4");
    EXPECT_EQ(step.kind, Kind::StepBegun);
    EXPECT_EQ(step.step, 3);
    EXPECT_EQ(step.name, "per mid");
    EXPECT_EQ(step.text, "per --channel 2440 --cycles 10");
    EXPECT_EQ(step.attempt, "attempt 4");
    const PlanLine judged = ReadPlanLine("@ step id: pass (ID read back as written)");
    EXPECT_EQ(judged.kind, Kind::StepJudged);
    EXPECT_EQ(judged.verdict, "pass");
    EXPECT_EQ(judged.why, "(ID read back as written)");
    EXPECT_EQ(ReadPlanLine("@ step link: error, no DUT on the single-wire bus").why,
              "no DUT on the single-wire bus");
    EXPECT_EQ(ReadPlanLine("@ group radio: attempt 1 of 2 did not pass; again").kind,
              Kind::GroupAgain);
    EXPECT_EQ(ReadPlanLine("@ plan verdict: MARGINAL").text, "MARGINAL");
    EXPECT_EQ(ReadPlanLine("@ plan steps: 6 pass, 0 marginal").kind, Kind::PlanCounts);
    for (const char *other : {"@ PER:0.02", "@ step", "VK58 EVK: Swire OK", ""})
        EXPECT_EQ(ReadPlanLine(other).kind, Kind::Other) << other;

    struct Case {
        bool exited;
        int status;
        const char *line;
        PlanVerdict verdict;
    };
    const Case cases[] = {
        {true, 0, "PASS", PlanVerdict::Pass},
        {true, 0, "MARGINAL", PlanVerdict::Marginal}, // marginal = pass
        {true, 1, "MARGINAL", PlanVerdict::Marginal},
        {true, 1, "FAIL", PlanVerdict::Fail},
        {true, 5, "bench error — not the board's fault", PlanVerdict::BenchError},
        {true, 2, "", PlanVerdict::Refused},
        {true, 3, "", PlanVerdict::Refused},
        {true, 4, "PASS", PlanVerdict::NotRecorded}, // the board passed; the record failed
        {true, 130, "", PlanVerdict::Interrupted},
        {true, 143, "", PlanVerdict::Interrupted},
        {true, 6, "", PlanVerdict::RunnerFailed},
        {false, 0, "", PlanVerdict::RunnerFailed},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VerdictOf(c.exited, c.status, QString::fromUtf8(c.line)), c.verdict) << c.status;
}

} // namespace
